// What a locked vault keeps out of sight.
import type { Folder, NoteMeta } from '../../storage/format/types';

/** Paths of the folders locked by their own flag. */
export function lockedFolderPaths(folders: readonly Folder[]): Set<string> {
  return new Set(folders.filter((folder) => folder.isLocked).map((folder) => folder.path));
}

/**
 * Whether the note's preview and pictures stay hidden: the vault is locked and the note is
 * locked itself or lies directly in a locked folder.
 */
export function isNoteHidden(note: NoteMeta, lockedFolders: ReadonlySet<string>, vaultUnlocked: boolean): boolean {
  if (vaultUnlocked) return false;
  return note.isLocked || (note.folderPath !== null && lockedFolders.has(note.folderPath));
}

/** Whether opening the note asks for the PIN first: only a note locked by its own flag does. */
export function needsPinToOpen(note: NoteMeta, vaultUnlocked: boolean): boolean {
  return note.isLocked && !vaultUnlocked;
}
