// The one check every path that shows, sends or exports a note's content goes through.
import type { Folder, NoteMeta } from '../../storage/format/types';

/**
 * Whether the note's content must stay out of sight: the vault is not unlocked and the note is
 * locked itself or lies directly in a locked folder.
 */
export function isContentLocked(
  note: Pick<NoteMeta, 'isLocked' | 'folderPath'>,
  folders: readonly Pick<Folder, 'path' | 'isLocked'>[],
  vaultUnlocked: boolean,
): boolean {
  if (vaultUnlocked) return false;
  if (note.isLocked) return true;
  return note.folderPath !== null && folders.some((folder) => folder.isLocked && folder.path === note.folderPath);
}

/** Whether a folder's contents (summaries, exports of the folder) must stay out of sight. */
export function isFolderContentLocked(folderPath: string, folders: readonly Pick<Folder, 'path' | 'isLocked'>[], vaultUnlocked: boolean): boolean {
  if (vaultUnlocked) return false;
  return folders.some((folder) => folder.isLocked && folder.path === folderPath);
}
