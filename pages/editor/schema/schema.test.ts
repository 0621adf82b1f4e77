import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor, docJson } from './testing/testEditor';

const editors: Editor[] = [];

function load(html: string): Editor {
  const editor = createTestEditor(html);
  editors.push(editor);
  return editor;
}

/** Loads HTML, writes it, loads the written HTML again: both documents and writings must agree. */
function roundTrip(html: string): string {
  const first = load(html);
  const written = first.getHTML();
  const second = load(written);
  expect(second.getJSON()).toEqual(first.getJSON());
  expect(second.getHTML()).toBe(written);
  return written;
}

afterEach(() => {
  while (editors.length) destroyTestEditor(editors.pop()!);
});

describe('app nodes read from editor HTML and written back', () => {
  it.each([
    [
      'inline math',
      '<p>a <span data-math-inline>\\alpha</span> b</p>',
      '<p>a <span data-math-inline="">\\alpha</span> b</p>',
    ],
    [
      'block math with markup characters and line breaks',
      '<div data-math-block>a &lt; b &amp; c\n\\\\ d</div>',
      '<div data-math-block="">a &lt; b &amp; c\n\\\\ d</div>',
    ],
    [
      'wikilink with its title attribute',
      '<p><a data-wikilink data-wikilink-title="Project plan|plan">Project plan|plan</a></p>',
      '<p><a data-wikilink="" data-wikilink-title="Project plan|plan">Project plan|plan</a></p>',
    ],
    [
      'wikilink titled only by its text',
      '<p><a data-wikilink>Alpha &amp; "Beta"</a></p>',
      '<p><a data-wikilink="" data-wikilink-title="Alpha &amp; &quot;Beta&quot;">Alpha &amp; "Beta"</a></p>',
    ],
    [
      'diagram source kept verbatim',
      '<div data-mermaid-block>sequenceDiagram\n  A-&gt;&gt;B: "hi" &lt;b&gt;</div>',
      '<div data-mermaid-block="">sequenceDiagram\n  A-&gt;&gt;B: "hi" &lt;b&gt;</div>',
    ],
    ['plain divider reads as solid', '<hr>', '<hr data-divider-style="solid">'],
    ['styled divider', '<hr data-divider-style="double">', '<hr data-divider-style="double">'],
    ['divider of an unknown style', '<hr data-divider-style="wavy">', '<hr data-divider-style="solid">'],
    [
      'callout',
      '<div data-callout data-callout-type="warning"><p>Mind the <strong>gap</strong></p><p>Two</p></div>',
      '<div data-callout="" data-callout-type="warning"><p>Mind the <strong>gap</strong></p><p>Two</p></div>',
    ],
    ['callout without a type', '<div data-callout><p>x</p></div>', '<div data-callout="" data-callout-type="note"><p>x</p></div>'],
    ['callout type in capitals', '<div data-callout data-callout-type="TIP"><p>x</p></div>', '<div data-callout="" data-callout-type="tip"><p>x</p></div>'],
    ['callout of an unknown type', '<div data-callout data-callout-type="info"><p>x</p></div>', '<div data-callout="" data-callout-type="note"><p>x</p></div>'],
    [
      'closed toggle with a title that needs escaping',
      '<div data-toggle-block data-toggle-open="false" data-toggle-title="A &quot;b&quot; &lt;c&gt;"><p>Body</p></div>',
      '<div data-toggle-block="" data-toggle-title="A &quot;b&quot; &lt;c&gt;" data-toggle-open="false"><p>Body</p></div>',
    ],
    [
      'toggle without open state or title',
      '<div data-toggle-block><p>Body</p></div>',
      '<div data-toggle-block="" data-toggle-title="Toggle" data-toggle-open="true"><p>Body</p></div>',
    ],
    [
      'toggle with an empty title',
      '<div data-toggle-block data-toggle-title=""><p>Body</p></div>',
      '<div data-toggle-block="" data-toggle-title="" data-toggle-open="true"><p>Body</p></div>',
    ],
    [
      'task list in the converter form',
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="true">done</li><li data-type="taskItem" data-checked="false"><p>open</p></li></ul>',
      '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>done</p></div></li><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>open</p></div></li></ul>',
    ],
    [
      'task item checked by an empty data-checked',
      '<ul data-type="taskList"><li data-type="taskItem" data-checked>x</li></ul>',
      '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>x</p></div></li></ul>',
    ],
    [
      'sized image',
      '<p><img src=".scrivlo/attachments/n1/a b.png" alt="shot" title="T" width="300"></p>',
      '<p><img src=".scrivlo/attachments/n1/a b.png" alt="shot" title="T" width="300"></p>',
    ],
    [
      'link with the editor link attributes',
      '<p><a href="https://example.com" title="Ex">site</a></p>',
      '<p><a target="_blank" rel="noopener noreferrer nofollow" class="text-text-link underline cursor-pointer" href="https://example.com" title="Ex">site</a></p>',
    ],
    ['link with a script address keeps only its text', '<p><a href="javascript:alert(1)">x</a></p>', '<p>x</p>'],
    [
      'code block with its language',
      '<pre><code class="language-ts">const a = 1;\n</code></pre>',
      '<pre><code class="language-ts">const a = 1;\n</code></pre>',
    ],
  ])('%s', (_name, input, expected) => {
    expect(roundTrip(input)).toBe(expected);
  });

  it('keeps every block of a task item that holds a block element after its text', () => {
    const html =
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>first</p>' +
      '<div data-callout data-callout-type="tip"><p>inner</p></div><div data-math-block>x</div></li></ul>';
    const item = docJson(load(html)).content![0].content![0];
    expect(item.content!.map((node) => node.type)).toEqual(['paragraph', 'callout', 'mathBlock']);
    expect(item.content![0].content![0].text).toBe('first');
  });

  it('gives an empty formula or diagram the default source, a filled one its own', () => {
    const editor = load(
      '<p><span data-math-inline></span></p><div data-math-block></div><div data-mermaid-block></div>' +
        '<div data-math-block>y</div>',
    );
    const doc = docJson(editor).content!;
    expect(doc[0].content![0].attrs).toEqual({ latex: 'x^2' });
    expect(doc[1].attrs).toEqual({ latex: 'x^2' });
    expect(doc[2].attrs).toEqual({ code: 'graph LR\n  A --> B' });
    expect(doc[3].attrs).toEqual({ latex: 'y' });
  });

  it('inserts the defaults for nodes created without attributes', () => {
    const editor = load('<p></p>');
    editor.commands.insertContent([{ type: 'mathBlock' }, { type: 'mermaidBlock' }, { type: 'toggleBlock', content: [{ type: 'paragraph' }] }]);
    expect(editor.getHTML()).toContain('<div data-math-block="">x^2</div><div data-mermaid-block="">graph LR\n  A --&gt; B</div>');
    expect(editor.getHTML()).toContain('<div data-toggle-block="" data-toggle-title="Toggle" data-toggle-open="true"><p></p></div>');
  });
});

describe('data: images', () => {
  it.each(['data:image/png;base64,AAAA', 'DATA:image/png;base64,AAAA', '  data:image/gif;base64,R0lG'])(
    'refuses %j from HTML',
    (src) => {
      const editor = load(`<p>a<img src="${src}" alt="x">b</p>`);
      expect(editor.getHTML()).toBe('<p>ab</p>');
    },
  );

  it('refuses them in setImage, and accepts web and attachment addresses', () => {
    const editor = load('<p></p>');
    expect(editor.commands.setImage({ src: 'data:image/png;base64,AAAA' })).toBe(false);
    expect(editor.getHTML()).not.toContain('<img');
    editor.commands.setImage({ src: 'https://example.com/a.png', alt: 'web' });
    editor.commands.setImage({ src: '.scrivlo/attachments/n/b.png', alt: 'file' });
    expect(editor.getHTML()).toBe(
      '<p><img src="https://example.com/a.png" alt="web"><img src=".scrivlo/attachments/n/b.png" alt="file"></p>',
    );
  });
});

describe('what the Markdown reader produces', () => {
  it.each([
    ['inline math', 'Price $5 and $6', '<p>Price <span data-math-inline="">5 and </span>6</p>'],
    ['block math, trimmed', '$$\n\\frac{a}{b}\n$$', '<div data-math-block="">\\frac{a}{b}</div>'],
    [
      'block math cut out of a paragraph',
      'Before $$x$$ after',
      '<p>Before</p><div data-math-block="">x</div><p>after</p>',
    ],
    [
      'wikilink',
      'See [[Project plan|plan]] now',
      '<p>See <a data-wikilink="" data-wikilink-title="Project plan|plan">Project plan|plan</a> now</p>',
    ],
    [
      'mermaid fence',
      '```mermaid\ngraph TD\n  A --> B\n```',
      '<div data-mermaid-block="">graph TD\n  A --&gt; B</div>',
    ],
    ['styled divider', '<!-- divider:dotted -->\n---', '<hr data-divider-style="dotted">'],
    ['plain divider', '***', '<hr data-divider-style="solid">'],
    [
      'open toggle with a callout inside',
      '<details data-toggle-block open>\n<summary>Details</summary>\n\n> [!NOTE]\n> Body\n\n</details>',
      '<div data-toggle-block="" data-toggle-title="Details" data-toggle-open="true"><div data-callout="" data-callout-type="note"><p>Body</p></div></div>',
    ],
    [
      'closed toggle',
      '<details data-toggle-block>\n<summary>Details</summary>\n\nBody\n\n</details>',
      '<div data-toggle-block="" data-toggle-title="Details" data-toggle-open="false"><p>Body</p></div>',
    ],
    [
      'callout',
      '> [!warning]\n> Mind the **gap**',
      '<div data-callout="" data-callout-type="warning"><p>Mind the <strong>gap</strong></p></div>',
    ],
    ['unknown callout word stays a quote', '> [!INFO]\n> x', '<blockquote><p>[!INFO]<br>x</p></blockquote>'],
    [
      'task list',
      '- [X] done\n- [ ] open',
      '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>done</p></div></li><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>open</p></div></li></ul>',
    ],
    ['underline', 'a <u>b</u> c', '<p>a <u>b</u> c</p>'],
    [
      'sized image',
      '<img src=".scrivlo/attachments/n/p.png" alt="p" width="240" />',
      '<p><img src=".scrivlo/attachments/n/p.png" alt="p" width="240"></p>',
    ],
    ['hard line break', 'one\ntwo', '<p>one<br>two</p>'],
    [
      'table with a header row',
      '| a | b |\n|---|:-:|\n| 1 | 2 |',
      '<table style="min-width: 50px;"><colgroup><col style="min-width: 25px;"><col style="min-width: 25px;"></colgroup><tbody><tr><th><p>a</p></th><th><p>b</p></th></tr><tr><td><p>1</p></td><td><p>2</p></td></tr></tbody></table>',
    ],
  ])('%s', (_name, markdown, expected) => {
    expect(roundTrip(markdownToHtml(markdown))).toBe(expected);
  });
});

describe('placeholder', () => {
  it('shows "Start writing..." only while the whole document is empty and editable', () => {
    const editor = load('<p></p>');
    const first = () => editor.view.dom.querySelector('p')!;
    expect(first().classList.contains('is-editor-empty')).toBe(true);
    expect(first().getAttribute('data-placeholder')).toBe('Start writing...');
    editor.setEditable(false);
    expect(first().classList.contains('is-editor-empty')).toBe(false);
    editor.setEditable(true);
    editor.commands.setContent('<p></p><p>text</p>');
    expect(editor.view.dom.querySelector('.is-editor-empty')).toBeNull();
  });
});
