// The one check every path that shows, sends or exports a note's content goes through.
import type { Folder, NoteMeta } from '../../storage/format/types';

type LockFolder = Pick<Folder, 'path' | 'isLocked'>;

// Lists are replaced, never changed in place, so one set per list stays right; it keeps the
// check cheap for every row of a large vault.
const lockedSets = new WeakMap<readonly LockFolder[], ReadonlySet<string>>();

function lockedPaths(folders: readonly LockFolder[]): ReadonlySet<string> {
  let paths = lockedSets.get(folders);
  if (!paths) {
    paths = new Set(folders.filter((folder) => folder.isLocked).map((folder) => folder.path));
    lockedSets.set(folders, paths);
  }
  return paths;
}

/**
 * Whether the note's content must stay out of sight: the vault is not unlocked and the note is
 * locked itself or lies directly in a locked folder (a locked folder's subfolders are not locked
 * by it).
 */
export function isContentLocked(
  note: Pick<NoteMeta, 'isLocked' | 'folderPath'>,
  folders: readonly LockFolder[],
  vaultUnlocked: boolean,
): boolean {
  if (vaultUnlocked) return false;
  if (note.isLocked) return true;
  return note.folderPath !== null && lockedPaths(folders).has(note.folderPath);
}

/** Whether a folder's contents (its notes in the tree, summaries, exports of the folder) must stay out of sight. */
export function isFolderContentLocked(folderPath: string, folders: readonly LockFolder[], vaultUnlocked: boolean): boolean {
  if (vaultUnlocked) return false;
  return lockedPaths(folders).has(folderPath);
}
