import type { Editor, JSONContent } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor, docJson, typeText } from './testing/testEditor';

const editors: Editor[] = [];

/** Note body → editor document, as a note load does. */
function open(markdown: string): Editor {
  const editor = createTestEditor(markdownToHtml(markdown));
  editors.push(editor);
  return editor;
}

/** Editor document → note body, as a save does. */
function save(editor: Editor): string {
  return htmlToMarkdown(editor.getHTML());
}

function doc(editor: Editor): JSONContent {
  return editor.getJSON();
}

afterEach(() => {
  while (editors.length) destroyTestEditor(editors.pop()!);
});

// Load, save, load again: the editor document survives a save, and a second save writes the same file.
describe('a note body through the editor and back', () => {
  it.each([
    ['inline math', 'Mass $E=mc^2$ and $\\alpha$.'],
    ['inline math holding a dollar sign', '<span data-math-inline>\\text{\\$5}</span> cost'],
    ['block math over lines', '$$\n\\begin{aligned}\na &= b \\\\\nc &= d\n\\end{aligned}\n$$'],
    ['wikilinks', 'See [[Project plan|plan]] and [[Inbox #3]].'],
    ['wikilink title with a bracket', '<a data-wikilink data-wikilink-title="a]b">a]b</a>'],
    ['diagram', '```mermaid\nsequenceDiagram\n  A->>B: "hi" <b>\n```'],
    ['every divider style', '---\n\n<!-- divider:dashed -->\n---\n\n<!-- divider:dotted -->\n---\n\n<!-- divider:thick -->\n---\n\n<!-- divider:double -->\n---'],
    ['callouts of every type', '> [!NOTE]\n> n\n\n> [!TIP]\n> Hello\n> \n> World\n\n> [!IMPORTANT]\n> i\n\n> [!WARNING]\n> w\n\n> [!CAUTION]\n> c'],
    ['toggles open and closed, nested content', '<details data-toggle-block open>\n<summary>Open "one" <b></summary>\n\n- a\n- b\n\n> [!TIP]\n> t\n\n</details>\n\n<details data-toggle-block>\n<summary>Closed</summary>\n\n$$x$$\n\n</details>'],
    ['task list with an empty item', '- [x] done\n- [ ] \n- [ ] open'],
    ['sized and plain images', '<img src=".scrivlo/attachments/n1/a.png" alt="a" width="240" />\n\n![b](https://example.com/b.png "B")'],
    ['marks, links and breaks', '**b** *i* <u>u</u> ~~s~~ `c` [l](https://x.test "T")  \nnext line'],
    ['table', '| a | b |\n| --- | --- |\n| 1 | 2 |'],
    ['code block with language', '```ts\nconst a = `x`;\n```'],
    ['nested lists', '- one\n    1.  two\n    2.  three\n- four'],
  ])('%s', (_name, markdown) => {
    const first = open(markdown);
    const saved = save(first);
    const second = open(saved);
    expect(doc(second)).toEqual(doc(first));
    expect(save(second)).toBe(saved);
  });

  it('writes the app blocks in the canonical spelling', () => {
    const editor = createTestEditor('<p></p>');
    editors.push(editor);
    editor.commands.setContent(
      '<div data-callout data-callout-type="tip"><p>Hello</p><p>World</p></div>' +
        '<div data-toggle-block data-toggle-open="false" data-toggle-title="Details"><p>Body</p></div>' +
        '<hr data-divider-style="dashed"><hr>' +
        '<p>x <span data-math-inline>x^2</span></p><div data-math-block>x^2</div>',
    );
    expect(save(editor)).toBe(
      [
        '> [!TIP]\n> Hello\n> \n> World',
        '<details data-toggle-block>\n<summary>Details</summary>\n\nBody\n\n</details>',
        '<!-- divider:dashed -->\n---',
        '---',
        'x $x^2$',
        '$$x^2$$',
      ].join('\n\n'),
    );
  });
});

// Files written by other tools: what the editor cannot show as rich text is kept as written, and
// footnotes stay footnotes. [name, file body, body after the first save]
describe('a file from another tool through its first save', () => {
  it.each([
    ['a comment between blocks', 'Intro\n\n<!-- private comment -->\n\nAfter', null],
    ['a comment over lines', '<!--\nTODO: ask Ann\n  - about the draft\n-->\n\nText', null],
    ['a comment in running text, spaces kept', 'One <!-- hidden --> two', null],
    ['a comment in a list item', '- item <!-- c -->\n- next', '-   item <!-- c -->\n-   next'],
    ['footnotes', 'A claim[^1] and another[^note].\n\n[^1]: The source.\n\n[^note]: See *this*, [a link](https://x.test).', null],
    ['a footnote over paragraphs', 'Text[^a].\n\n[^a]: First.\n\n    Second paragraph.', null],
    ['a footnote in a table cell', '| a | b |\n| --- | --- |\n| x[^1] | y |\n\n[^1]: Cell note.', '| a   | b   |\n| --- | --- |\n| x[^1] | y   |\n\n[^1]: Cell note.'],
    [
      'reference links and their definitions, used or not',
      'See [the site][ref] and [ref].\n\n[ref]: https://example.com "Title"\n[spare]: https://spare.example',
      'See [the site](https://example.com "Title") and [ref](https://example.com "Title").\n\n[ref]: https://example.com "Title"\n[spare]: https://spare.example',
    ],
    ['an HTML block with attributes', '<div align="center">\n  <img src="logo.png" width="100">\n</div>\n\n# Title', null],
    ['a paragraph element with attributes', '<p align="right">Signed</p>', null],
    ['inline elements the editor has no mark for', 'Press <kbd>Ctrl</kbd>, x<sup>2</sup>, <mark>hi</mark>, <span style="color:red">red</span>.', null],
    ['a plain details element around Markdown', '<details>\n<summary>More</summary>\n\nBody with **bold**\n\n</details>', null],
    ['a divider comment of an unknown style', '<!-- divider:wavy -->\n---', '<!-- divider:wavy -->\n\n---'],
    ['a script element, kept as text', '<script>alert(1)</script>\n\nafter', null],
  ])('%s', (_name, markdown, expected) => {
    const first = open(markdown);
    const saved = save(first);
    expect(saved).toBe(expected ?? markdown);
    const second = open(saved);
    expect(doc(second)).toEqual(doc(first));
    expect(save(second)).toBe(saved);
  });

  it('still reads the HTML it knows as rich text', () => {
    const editor = open('<p>Plain <b>bold</b></p>\n\n<u>under</u> and <a href="https://x.test">link</a>');
    expect(docJson(editor).content!.map((node) => node.type)).toEqual(['paragraph', 'paragraph']);
    expect(save(editor)).toBe('Plain **bold**\n\n<u>under</u> and [link](https://x.test)');
  });

  it('keeps comments and footnotes unchanged when another part of the note is edited', () => {
    const markdown = [
      'A claim[^1] worth checking. <!-- ask Ann -->',
      '<!-- private: not for the export -->',
      '-   one\n-   two',
      '[^1]: The source, p. 12.',
    ].join('\n\n');
    const editor = open(markdown);
    let end = -1;
    editor.state.doc.descendants((node, pos) => {
      if (end < 0 && node.type.name === 'bulletList') end = pos + node.nodeSize - 3;
    });
    editor.commands.setTextSelection(end);
    typeText(editor, ' and three');
    expect(save(editor)).toBe(markdown.replace('two', 'two and three'));
  });

  it('shows kept source as text and never as live HTML', () => {
    const editor = open('<img src=x onerror="window.hit = 1">\n\n<!-- note -->');
    const shown = Array.from(editor.view.dom.querySelectorAll('.raw-source')).map((el) => el.textContent);
    expect(shown).toEqual(['HTML<img src=x onerror="window.hit = 1">', 'Comment<!-- note -->']);
    expect(editor.view.dom.querySelector('img')).toBeNull();
  });

  it('writes brackets typed as text literally, not as a footnote', () => {
    const editor = createTestEditor('<p>[^1] is text</p>');
    editors.push(editor);
    const saved = save(editor);
    expect(saved).toBe('\\[^1\\] is text');
    expect(docJson(open(saved)).content![0].content).toEqual([{ type: 'text', text: '[^1] is text' }]);
  });
});
