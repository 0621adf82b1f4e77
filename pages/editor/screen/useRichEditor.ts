import type { Editor } from '@tiptap/core';
import type { Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { useEditor } from '@tiptap/react';
import { useRef, useState } from 'react';
import { getStorageProvider } from '../../storage/activeStorage';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { notesForLinkPreviews } from '../../workspace/lock/useContentLock';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { createEditorExtensions, EDITOR_CORE_EXTENSIONS, type TriggerKeyHandler, type WikiLinkNoteSource } from '../schema';

export interface RichEditorHandlers {
  /** After a transaction that changed the document. */
  onDocChange?: (transaction: Transaction) => void;
  /** Keys before the editor's own bindings; return true to take the key. */
  onKeyDown?: (event: KeyboardEvent, view: EditorView) => boolean;
  onSlashKeyDown?: TriggerKeyHandler;
  onWikilinkKeyDown?: TriggerKeyHandler;
}

/**
 * Wikilinks resolve against the note store (previews of locked notes read "Locked"); a click on a
 * missing one creates the note.
 */
export const storeWikiLinkNotes: WikiLinkNoteSource = {
  getNotes: () => notesForLinkPreviews(useNoteStore.getState().notes),
  openNote: (note) => void useNoteStore.getState().setActiveNote(note.id),
  createNote: (title) => useNoteStore.getState().createNote(null, title),
  getFolderName: (path) => useWorkspaceStore.getState().folders.find((folder) => folder.path === path)?.name,
  subscribe: (listener) =>
    useNoteStore.subscribe((state, previous) => {
      if (state.notes !== previous.notes) listener();
    }),
};

const readAttachment = (noteId: string, fileName: string) => getStorageProvider().readAttachment(noteId, fileName);

/**
 * One rich editor with the note schema, created once and kept for the screen's life. Handlers
 * are read through a ref, so the editor's options never change after it was made.
 */
export function useRichEditor(handlers: RichEditorHandlers, label: string): Editor {
  const handlersRef = useRef(handlers);
  handlersRef.current = handlers;
  const [options] = useState(() => ({
    extensions: createEditorExtensions({
      readAttachment,
      notes: storeWikiLinkNotes,
      onSlashKeyDown: (event, state, view) => handlersRef.current.onSlashKeyDown?.(event, state, view) ?? false,
      onWikilinkKeyDown: (event, state, view) => handlersRef.current.onWikilinkKeyDown?.(event, state, view) ?? false,
    }),
    enableCoreExtensions: EDITOR_CORE_EXTENSIONS,
    editorProps: {
      attributes: { class: 'editor-content', 'aria-label': label, spellcheck: 'true' },
      handleKeyDown: (view: EditorView, event: KeyboardEvent) => handlersRef.current.onKeyDown?.(event, view) ?? false,
    },
    onUpdate: ({ transaction }: { transaction: Transaction }) => {
      if (transaction.docChanged) handlersRef.current.onDocChange?.(transaction);
    },
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
  }));
  return useEditor(options);
}
