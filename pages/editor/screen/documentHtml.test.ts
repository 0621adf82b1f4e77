import type { Editor } from '@tiptap/core';
import { DOMSerializer } from '@tiptap/pm/model';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor, typeText } from '../schema/testing/testEditor';
import { createDocumentHtml } from './documentHtml';

// Blocks of every kind whose HTML carries attributes, marks or nested content.
const NOTE = `# Title

A paragraph with **bold**, *italic*, ~~struck~~, \`code\`, a [link](https://example.com "T"), [[Other note|shown]] and $x^2$.

- [ ] open task
- [x] done task
  - nested

3. third
   - nested bullet

> [!TIP]
> A callout with *text*.

<details data-toggle-block open>
<summary>Details</summary>

Hidden body.

</details>

| Name | Value |
| --- | :---: |
| a | **1** |

$$
\\sum_i i
$$

\`\`\`mermaid
graph TD; A-->B
\`\`\`

\`\`\`ts
const a = 1 < 2 && "q";
\`\`\`

![pic](<attachments/my pic.png>)

<!-- divider:dashed -->
---

Last paragraph.`;

let editor: Editor | undefined;

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
});

describe('createDocumentHtml', () => {
  it('gives what getHTML gives, before and after edits in some blocks', () => {
    editor = createTestEditor(markdownToHtml(NOTE));
    const html = createDocumentHtml();
    expect(html(editor)).toBe(editor.getHTML());

    const edits: Array<(e: Editor) => void> = [
      (e) => {
        e.commands.setTextSelection(4);
        typeText(e, ' edited & <more>');
      },
      (e) => {
        e.commands.setTextSelection(e.state.doc.content.size - 2);
        e.commands.toggleBold();
        typeText(e, 'bold');
      },
      // A new block in the middle and one removed at the start shift every position.
      (e) => e.commands.insertContentAt(20, '<h2>Inserted</h2><p>new</p>'),
      (e) => e.commands.deleteRange({ from: 0, to: e.state.doc.firstChild!.nodeSize }),
      (e) => e.commands.setContent('<p>Only this</p>'),
    ];
    for (const edit of edits) {
      edit(editor);
      expect(html(editor)).toBe(editor.getHTML());
    }
  });

  it('serialises again only the block an edit touched', () => {
    editor = createTestEditor(markdownToHtml(NOTE));
    const html = createDocumentHtml();
    html(editor);
    const serialize = vi.spyOn(DOMSerializer.prototype, 'serializeFragment');
    editor.commands.setTextSelection(editor.state.doc.content.size - 2);
    typeText(editor, 'x');
    const after = html(editor);
    const blocks = editor.state.doc.content.content;
    const serialized = serialize.mock.calls.map(([fragment]) => fragment.firstChild).filter((node) => node && blocks.includes(node));
    expect(serialized).toEqual([editor.state.doc.lastChild]);
    expect(after).toBe(editor.getHTML());
    serialize.mockRestore();
  });
});
