import type { Editor } from '@tiptap/core';
import type { ReactNode } from 'react';

/** What the screen hands to the metadata panel and the cover image. */
export interface NoteFieldControls {
  noteId: string;
  tags: string[];
  setTags: (tags: string[]) => void;
  /** Null: the default sans family. */
  fontFamily: string | null;
  setFontFamily: (font: string | null) => void;
  /** Null: no cover. */
  coverImage: string | null;
  setCoverImage: (cover: string | null) => void;
  createdAt: string;
  updatedAt: string;
}

/**
 * Parts of the screen that other features supply. A button whose slot is empty is not shown;
 * every slot is optional.
 */
export interface EditorScreenSlots {
  /** Top bar, left: the feature guide button "?". */
  featureGuideButton?: ReactNode;
  /** Top bar, left: the drafts control. */
  draftsControl?: ReactNode;
  /** Top bar, right, before "Note metadata": "Voice note". */
  voiceNoteButton?: ReactNode;
  /** The metadata panel under the title; its presence also shows the "Note metadata" button. */
  metadataPanel?: (controls: NoteFieldControls & { collapsed: boolean; onToggle: () => void }) => ReactNode;
  /** Top bar, after the split button: "Outline" and "Version history". */
  outlineButton?: ReactNode;
  versionHistoryButton?: ReactNode;
  /** Top bar, after the separator: "AI Chat", "Revert to previous version", the export menu. */
  aiChatButton?: ReactNode;
  revertButton?: ReactNode;
  exportMenu?: ReactNode;
  /** The AI action menu of the formatting bar and the selection menu. */
  aiActionMenu?: (editor: Editor) => ReactNode;
  /** The cover image above the title. */
  coverImage?: (controls: NoteFieldControls) => ReactNode;
  /** The attachment bar, drawn above or below the body as the settings say. */
  attachmentBar?: (noteId: string) => ReactNode;
  /** Below the word count: references and linked mentions. */
  belowBody?: (noteId: string, title: string) => ReactNode;
  /** Pop-ups that follow the rich editor (slash menu, wikilink suggestions). */
  editorPopups?: (editor: Editor) => ReactNode;
  /** Shown instead of "No note selected" while a folder is selected. */
  folderSummary?: (folderPath: string) => ReactNode;
}
