import type { NoteMeta } from '../../storage/format/types';

/** What a wikilink needs to know about a note: the fields its preview card shows. */
export type WikiLinkNote = Pick<NoteMeta, 'id' | 'title' | 'folderPath' | 'tags' | 'updatedAt' | 'preview'>;

/** Note lookup and actions of wikilinks, supplied by the screen that hosts the editor. */
export interface WikiLinkNoteSource {
  /** The note store's list, in its order. */
  getNotes: () => readonly WikiLinkNote[];
  /** Opens a note that a link resolved to. */
  openNote: (note: WikiLinkNote) => void;
  /** Creates a note with this title (a link to a missing note was clicked). */
  createNote: (title: string) => void | Promise<unknown>;
  /** The folder's display name from the workspace, if it has one. */
  getFolderName?: (folderPath: string) => string | undefined;
  /** Calls the listener whenever the note list changes; returns the unsubscribe function. */
  subscribe?: (listener: () => void) => () => void;
}

/** The first note whose title equals `title`, ignoring letter case. */
export function findNoteByTitle<T extends { title: string }>(
  notes: readonly T[],
  title: string,
): T | undefined {
  const wanted = title.toLowerCase();
  return notes.find((note) => note.title.toLowerCase() === wanted);
}

/** The folder label of a preview card: the workspace's name, else the last path segment. */
export function folderLabel(
  folderPath: string | null,
  getFolderName?: (path: string) => string | undefined,
): string {
  if (!folderPath) return '';
  return getFolderName?.(folderPath) || folderPath.split('/').filter(Boolean).pop() || folderPath;
}
