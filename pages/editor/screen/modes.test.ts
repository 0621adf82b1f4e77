import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createTestEditor, destroyTestEditor, docJson } from '../schema/testing/testEditor';
import { loadMarkdownIntoEditor, markdownOfEditor, modeForTab, replaceDocument, visibleTab } from './modes';

let editor: Editor;

beforeEach(() => {
  editor = createTestEditor();
});

afterEach(() => {
  destroyTestEditor(editor);
});

describe('tabs and modes', () => {
  it.each([
    ['wysiwyg', false, 'rich'],
    ['wysiwyg', true, 'rich'],
    ['markdown', false, 'markdown'],
    ['markdown', true, 'preview'],
  ] as const)('%s with preview %s shows %s', (mode, preview, tab) => {
    expect(visibleTab(mode, preview)).toBe(tab);
  });

  it('sets the mode and the preview flag from a tab', () => {
    expect(modeForTab('rich')).toEqual({ editorMode: 'wysiwyg' });
    expect(modeForTab('markdown')).toEqual({ editorMode: 'markdown', showMarkdownPreview: false });
    expect(modeForTab('preview')).toEqual({ editorMode: 'markdown', showMarkdownPreview: true });
  });
});

const EVERY_BLOCK = [
  '<h2>Plan <em>now</em></h2>',
  '<p>Some <strong>bold</strong>, <em>italic</em>, <u>under</u>, <s>gone</s>, <code>code</code> and a <a href="https://example.com">link</a>.<br>Second line with <span data-math-inline="">x^2</span> and <a data-wikilink="" data-wikilink-title="Other note">Other note</a>.</p>',
  '<ul><li><p>one</p><ul><li><p>nested</p></li></ul></li><li><p>two</p></li></ul>',
  '<ol start="3"><li><p>three</p></li><li><p>four</p></li></ol>',
  '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>done</p></li><li data-type="taskItem" data-checked="false"><p>open</p></li></ul>',
  '<blockquote><p>quoted</p></blockquote>',
  '<pre><code class="language-ts">const a = 1;\n  return a * 2;</code></pre>',
  '<table><tbody><tr><th><p>H1</p></th><th><p>H2</p></th></tr><tr><td><p>a</p></td><td><p>b</p></td></tr></tbody></table>',
  '<hr data-divider-style="dotted">',
  '<div data-math-block="">\\sum_i i</div>',
  '<div data-mermaid-block="">graph TD\n  A --&gt; B</div>',
  '<div data-callout="" data-callout-type="warning"><p>Mind the <strong>gap</strong></p><p>Second</p></div>',
  '<div data-toggle-block="" data-toggle-title="More" data-toggle-open="false"><p>Hidden body</p></div>',
  '<p><img src=".scrivlo/attachments/n1/photo.png" alt="photo" width="240"></p>',
];

describe('switching modes', () => {
  it('leaves a document of every block kind unchanged through Markdown and back', () => {
    replaceDocument(editor, EVERY_BLOCK.join(''));
    const before = docJson(editor);
    const markdown = markdownOfEditor(editor);
    loadMarkdownIntoEditor(editor, markdown);
    expect(docJson(editor)).toEqual(before);
    // A second trip changes nothing further: the Markdown is already canonical.
    expect(markdownOfEditor(editor)).toBe(markdown);
  });

  it('applies the known normalisations and nothing else', () => {
    loadMarkdownIntoEditor(editor, '* star\n* plus\n\n__strong__ and _em_\n\nTitle\n-----\n\n***');
    expect(markdownOfEditor(editor)).toBe('-   star\n-   plus\n\n**strong** and *em*\n\n## Title\n\n---');
  });

  it('loads without an undo step, so undo never reaches the previous note', () => {
    replaceDocument(editor, '<p>first note</p>');
    replaceDocument(editor, '<p>second note</p>');
    editor.commands.undo();
    expect(editor.getHTML()).toBe('<p>second note</p>');
  });

  it('loads an empty body as an empty document', () => {
    replaceDocument(editor, '<p>old</p>');
    replaceDocument(editor, '');
    expect(editor.isEmpty).toBe(true);
  });
});
