/**
 * Edits that were still waiting for their save when the page went away: parked in local
 * storage with the open vault and the note's file, and written when that vault opens again.
 */
import { getFileSystemProvider } from '../../storage/activeStorage';
import type { NotePatch } from '../../storage/fileSystemProvider';
import { clearParkedEdit, parkEdit, parkingVault } from '../../storage/vaults/parkedEdits';

/** Parks an edit of a note of the open vault, replacing an older one of the same note. */
export function stashUnsavedEdit<V>(noteId: string, values: V, storage: Storage = localStorage, now = new Date()): void {
  const path = getFileSystemProvider()?.getNoteFilePath(noteId) ?? null;
  // The editors' values are the note fields their saves hand to `updateNote`.
  parkEdit({ vaultId: parkingVault(), path, noteId, values: values as NotePatch, parkedAt: now.toISOString() }, storage);
}

/** Forgets the edit of a note parked at `savedAt` or earlier (it has been saved since). */
export function clearUnsavedEdit(noteId: string, storage: Storage = localStorage, savedAt = new Date()): void {
  clearParkedEdit(noteId, savedAt, storage);
}
