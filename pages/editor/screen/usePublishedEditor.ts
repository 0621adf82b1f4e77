import type { Editor } from '@tiptap/core';
import { useEffect, useRef } from 'react';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import type { EditorMode } from '../../state/uiStore';
import { useAttachmentStore } from '../attachments/attachmentStore';
import { insertImageWithText, insertMarkdown } from './editorCommands';
import { useEditorStore, type EditorScreenActions } from './editorStore';
import type { NoteSession } from './useNoteSession';

/** Markdown added in Markdown mode: a new block after the text. */
function appendMarkdown(text: string, addition: string): string {
  return text.trim() ? `${text.replace(/\s+$/, '')}\n\n${addition}` : addition;
}

/**
 * Publishes the main editor, and while a note is open the screen's operations, in the shared
 * editor store; both are taken back when they go away.
 */
export function usePublishedEditor(editor: Editor, session: NoteSession, mode: EditorMode): void {
  const latest = useRef({ session, mode });
  latest.current = { session, mode };

  useEffect(() => {
    useEditorStore.getState().setEditor(editor);
    return () => {
      if (useEditorStore.getState().editor === editor) useEditorStore.getState().setEditor(null);
    };
  }, [editor]);

  const { noteId } = session;
  useEffect(() => {
    if (noteId === null) return;
    const inMarkdown = () => latest.current.mode === 'markdown';
    const append = (addition: string) => {
      const { markdown, setMarkdown } = latest.current.session;
      setMarkdown(appendMarkdown(markdown.get(), addition));
    };
    const actions: EditorScreenActions = {
      insertMarkdown: (markdown) => (inMarkdown() ? append(markdown) : insertMarkdown(editor, markdown)),
      insertImage: (src, markdown = '') =>
        inMarkdown() ? append(`![dropped image](${src})\n${markdown}`) : insertImageWithText(editor, src, markdown),
      setTitle: (title) => latest.current.session.setTitle(title),
      insertAtStart: (html) => {
        if (!inMarkdown()) {
          editor.chain().insertContentAt(0, html).focus('start').run();
          return;
        }
        const { markdown, setMarkdown } = latest.current.session;
        setMarkdown(`${htmlToMarkdown(html)}\n\n${markdown.get()}`);
      },
      uploadFile: (file) => useAttachmentStore.getState().uploadFile(noteId, file),
    };
    useEditorStore.getState().setActions(actions);
    return () => {
      if (useEditorStore.getState().actions === actions) useEditorStore.getState().setActions(null);
    };
  }, [noteId, editor]);
}
