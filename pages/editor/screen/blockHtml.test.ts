import type { Editor } from '@tiptap/core';
import { DOMSerializer, Fragment, Schema, type DOMOutputSpec, type MarkSpec } from '@tiptap/pm/model';
import { afterEach, describe, expect, it } from 'vitest';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor } from '../schema/testing/testEditor';
import { createBlockHtml } from './blockHtml';
import { compareRoutes, generatedNote, RICH_HTML, RICH_MARKDOWN } from './testing/richDocuments';

let editor: Editor | undefined;

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
});

describe('block HTML written as a string', () => {
  it.each([
    ...RICH_MARKDOWN.map(([name, markdown]): [string, string] => [name, markdownToHtml(markdown)]),
    ...RICH_HTML,
    ['a generated note', markdownToHtml(generatedNote(300))],
  ])('is the DOM route HTML, byte for byte: %s', (_name, html) => {
    editor = createTestEditor(html);
    const routes = compareRoutes(editor);
    expect(routes.mismatches).toEqual([]);
  });

  it('leaves no block of a plain long note to the DOM route', () => {
    editor = createTestEditor(markdownToHtml(generatedNote(300, 7)));
    const routes = compareRoutes(editor);
    expect(routes.byDom).toEqual([]);
    expect(new Set(routes.asString)).toEqual(
      new Set(['heading', 'paragraph', 'bulletList', 'taskList', 'orderedList', 'table', 'blockquote', 'codeBlock', 'mathBlock', 'footnoteDefinition']),
    );
  });

  it('leaves kept raw HTML, whose source holds markup, to the DOM route', () => {
    editor = createTestEditor(markdownToHtml('<div align="center">x</div>\n\nText'));
    expect(compareRoutes(editor)).toMatchObject({ mismatches: [], byDom: ['rawHtmlBlock'], asString: ['paragraph'] });
  });
});

// toDOM output the editor's schema does not produce today, on a small schema of their own.
describe('block HTML for other toDOM output', () => {
  const schemaWith = (block: DOMOutputSpec | ((node: never) => unknown), mark: MarkSpec = {}) =>
    new Schema({
      nodes: {
        doc: { content: 'block+' },
        text: { group: 'inline' },
        box: {
          group: 'block',
          content: 'inline*',
          attrs: { output: { default: null } },
          toDOM: typeof block === 'function' ? (block as (node: unknown) => DOMOutputSpec) : () => block,
        },
        rule: { group: 'block', toDOM: () => ['hr', { 'data-x': 'a&b' }] },
      },
      marks: {
        m: { toDOM: () => ['span', { class: 'm' }, 0], ...mark },
        em: { toDOM: () => ['em', 0] },
      },
    });

  // Text runs under crossing marks, so marks open and close between them.
  const blockOf = (schema: Schema) => {
    const [m, em] = [schema.marks.m.create(), schema.marks.em.create()];
    return schema.nodes.box.create(null, [
      schema.text('a & b', [m]),
      schema.text('<c>', em.addToSet([m])),
      schema.text('\u00a0d', [em]),
      schema.text('e'),
    ]);
  };
  const byDom = (schema: Schema, block = blockOf(schema)) => {
    const container = document.implementation.createHTMLDocument().createElement('div');
    container.appendChild(DOMSerializer.fromSchema(schema).serializeFragment(Fragment.from(block), { document: container.ownerDocument }));
    return container.innerHTML;
  };
  const asString = (schema: Schema, block = blockOf(schema)) => createBlockHtml(DOMSerializer.fromSchema(schema))(block);

  it.each<[string, DOMOutputSpec, MarkSpec?]>([
    ['a hole nested in the mark, text after it', ['p', 0], { toDOM: () => ['span', ['b', 0], 'after'] }],
    ['a mark without a hole: content after its own text', ['p', 0], { toDOM: () => ['span', { title: 'x' }, 'pre'] }],
    ['a mark that does not span its runs', ['p', 0], { spanning: false }],
    ['a mark with no output of its own', ['p', 0], { toDOM: undefined }],
    ['upper-case names, numbers, booleans, lists, nulls', ['DIV', { 'Data-X': 'v', n: 3, b: true, w: [80, '9'], z: null }, 0]],
    ['a hole nested in the block with siblings around it', ['section', 'before', ['div', ['p', 0]], ['i', 'after']]],
    ['a block without a hole drops its content', ['figure', { 'data-q': 'say "hi" & go' }, ['br']]],
    ['a style as the last attribute', ['table', { class: 'c', style: 'min-width:25px' }, ['tbody', ['tr', ['td', 0]]]]],
  ])('%s', (_name, block, mark) => {
    const schema = schemaWith(block, mark);
    expect(asString(schema)).toBe(byDom(schema));
  });

  it('gives a void element the DOM route form', () => {
    const schema = schemaWith(['p', 0]);
    const rule = schema.nodes.rule.create();
    expect(asString(schema, rule)).toBe('<hr data-x="a&amp;b">');
    expect(asString(schema, rule)).toBe(byDom(schema, rule));
  });

  it.each<[string, DOMOutputSpec | (() => unknown), MarkSpec?]>([
    ['a style before another attribute', ['p', { style: 'color: red', class: 'c' }, 0]],
    ['an attribute value holding < or >', ['p', { title: 'a<b' }, 0]],
    ['a namespaced element', ['http://www.w3.org/2000/svg svg', 0]],
    ['a namespaced attribute', ['p', { 'http://www.w3.org/1999/xlink xlink:href': '#a' }, 0]],
    ['an element whose text is not escaped', ['script', 0]],
    ['a void element holding content', ['br', 0]],
    ['an object as an attribute value', ['p', { title: {} }, 0]],
    ['a list holding an object as an attribute value', ['p', { title: [1, {}] }, 0]],
    ['a DOM node from toDOM', () => document.createElement('p')],
    ['a DOM node in a mark', ['p', 0], { toDOM: () => ({ dom: document.createElement('b'), contentDOM: undefined }) }],
    ['a mark on a void element', ['p', 0], { toDOM: () => ['img'] }],
  ])('leaves %s to the DOM route', (_name, block, mark) => {
    expect(asString(schemaWith(block, mark))).toBeNull();
  });

  it('leaves output the serializer refuses to the DOM route, which refuses them too', () => {
    for (const block of [['p', 0, 'x'], ['p', ['b', 0], ['i', 0]], ['p', 'x', 0]] as DOMOutputSpec[]) {
      const schema = schemaWith(block);
      expect(asString(schema)).toBeNull();
      expect(() => byDom(schema)).toThrow(RangeError);
    }
    // An array from the node's own attributes used as output: markup a note's content could inject.
    const schema = schemaWith((node: { attrs: { output: DOMOutputSpec } }) => ['p', node.attrs.output]);
    const block = schema.nodes.box.create({ output: ['img', { src: 'x', onerror: 'alert(1)' }] });
    expect(asString(schema, block)).toBeNull();
    expect(() => byDom(schema, block)).toThrow(RangeError);
  });
});
