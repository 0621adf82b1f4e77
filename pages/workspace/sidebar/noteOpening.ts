// Opening a note from the tree, the note list or a search result.
import type { NoteMeta } from '../../storage/format/types';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../notes/noteStore';
import { needsPinToOpen } from './noteLock';
import { isWideLayout } from './useWideLayout';

/** Opens the note; in the narrow layout the drawers (and right-hand panels) close too. */
export function openNote(noteId: string): void {
  void useNoteStore.getState().setActiveNote(noteId);
  if (!isWideLayout()) useUIStore.getState().closeMobilePanels();
}

/**
 * Opens a note of the tree or the note list. A note locked by its own flag, while the vault is
 * locked, first asks for the PIN and opens once it was accepted.
 */
export function openListedNote(note: NoteMeta, vaultUnlocked: boolean): void {
  if (needsPinToOpen(note, vaultUnlocked)) useUIStore.getState().openPinModal(() => openNote(note.id));
  else openNote(note.id);
}

/** The message of a failure, for a toast. */
export function failureReason(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
}
