// What the main screen does about one outside change of the vault: pure, so the rules read at
// a glance and are tested without a vault.
import type { ExternalChange } from '../../storage/fileSystemProvider';
import type { ToastType } from '../../state/toastStore';

export const NOTE_CREATED_TOAST = 'New note detected';
export const OPEN_NOTE_MODIFIED_TOAST = 'Current note modified externally. Reopen to see changes.';
export const OPEN_NOTE_DELETED_TOAST = 'Current note was deleted externally';

export interface OpenNoteAtEvent {
  /** The note open in the editor when the event arrived. */
  id: string | null;
  /** Its vault-relative file path as last known, before the event changed the index. */
  filePath: string | null;
  /** Whether the index still holds that id after the event. */
  stillIndexed: boolean;
}

export interface ExternalChangeReaction {
  /** Every outside change reloads the note list. */
  reloadList: true;
  toast: { message: string; type: ToastType } | null;
  /** The id under which to read the open note again, or null to leave the editor alone. */
  reloadOpenNote: string | null;
}

/**
 * The reaction to `change`. An outside edit of a file without front matter gives the note a new
 * id at every indexing: when the open note's id left the index and the edited file is the one it
 * was read from, it is still the open note, now under the new id.
 */
export function reactToExternalChange(change: ExternalChange, open: OpenNoteAtEvent): ExternalChangeReaction {
  const isOpen =
    open.id !== null &&
    (change.noteId === open.id || (!open.stillIndexed && open.filePath !== null && change.filePath === open.filePath));

  switch (change.type) {
    case 'note-created':
      return { reloadList: true, toast: { message: NOTE_CREATED_TOAST, type: 'info' }, reloadOpenNote: null };
    case 'note-modified':
      return isOpen
        ? { reloadList: true, toast: { message: OPEN_NOTE_MODIFIED_TOAST, type: 'info' }, reloadOpenNote: change.noteId }
        : { reloadList: true, toast: null, reloadOpenNote: null };
    case 'note-deleted':
      return {
        reloadList: true,
        toast: change.noteId === open.id ? { message: OPEN_NOTE_DELETED_TOAST, type: 'error' } : null,
        reloadOpenNote: null,
      };
  }
}
