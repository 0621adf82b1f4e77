import type { Editor } from '@tiptap/core';
import { create } from 'zustand';
import type { Attachment } from '../../storage/format/types';

/** What the panels hosted by the editor screen may do to the open note. */
export interface EditorScreenActions {
  /** Inserts Markdown at the cursor (converted to editor HTML). */
  insertMarkdown: (markdown: string) => void;
  /** Inserts an image ("dropped image"), a line break and then Markdown text. */
  insertImage: (src: string, markdown?: string) => void;
  /** Replaces the title field's text (saved like typing). */
  setTitle: (title: string) => void;
  /** Puts editor HTML at the very start of the note (a journal entry), the cursor after it. */
  insertAtStart: (html: string) => void;
  /** Stores a file as an attachment of the open note; null when refused or failed (with a toast). */
  uploadFile: (file: File) => Promise<Attachment | null>;
}

export interface EditorStoreState {
  /** The main editor of the editor screen, for panels that read it or insert into it. */
  editor: Editor | null;
  setEditor: (editor: Editor | null) => void;
  /** The screen's operations while a note is open, else null. */
  actions: EditorScreenActions | null;
  setActions: (actions: EditorScreenActions | null) => void;
}

/** The shared editor store; the editor screen sets it and clears it when its editor goes away. */
export const useEditorStore = create<EditorStoreState>()((set) => ({
  editor: null,
  setEditor: (editor) => set({ editor }),
  actions: null,
  setActions: (actions) => set({ actions }),
}));
