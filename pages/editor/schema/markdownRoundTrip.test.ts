import type { Editor, JSONContent } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor } from './testing/testEditor';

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
