import type { Editor } from '@tiptap/core';
import { DOMSerializer } from '@tiptap/pm/model';
import { afterEach, describe, expect, it } from 'vitest';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { createTestEditor, destroyTestEditor, typeText } from '../schema/testing/testEditor';
import { createDocumentHtml } from './documentHtml';
import { EVERY_BLOCK_NOTE } from './testing/richDocuments';

const NOTE = EVERY_BLOCK_NOTE;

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
    // Both ways of writing a block (as a string, or through the DOM) render it through these.
    const nodes = DOMSerializer.fromSchema(editor.schema).nodes;
    const rendered: unknown[] = [];
    const originals = { ...nodes };
    for (const [name, toDOM] of Object.entries(originals)) {
      nodes[name] = (node) => {
        rendered.push(node);
        return toDOM(node);
      };
    }
    try {
      editor.commands.setTextSelection(editor.state.doc.content.size - 2);
      typeText(editor, 'x');
      const after = html(editor);
      const blocks = editor.state.doc.content.content;
      expect(rendered.filter((node) => blocks.includes(node as never))).toEqual([editor.state.doc.lastChild]);
      expect(after).toBe(editor.getHTML());
    } finally {
      Object.assign(nodes, originals);
    }
  });
});
