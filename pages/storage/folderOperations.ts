// Folders of the vault: listing, creating, renaming (moving the directory) and deleting.
import type { FsAdapter } from '../bridge/fsAdapter';
import { joinPath } from '../bridge/fsAdapter';
import { baseName, folderRecord, joinVaultPath, parentPath, type Folder } from './format';
import { mapLimit } from './concurrency';
import { moveFolderSummaries, removeFolderSummaries, type FolderSettings } from './folderSettings';
import type { IndexEntry } from './noteIndex';
import { ensureFolder, full, randomSuffix, type VaultContext } from './vaultContext';
import { checkedFolderPath, checkedName, isAtOrBelow, reparent } from './vaultPaths';
import { listFolderPaths } from './vaultWalker';
import { trashFile, trashNote } from './trashOperations';

export async function getFolders(ctx: VaultContext, settings: FolderSettings, ignore: readonly string[]): Promise<Folder[]> {
  const paths = await listFolderPaths(ctx.fs, ctx.root, ignore);
  return paths.map((path) => folderRecord(path, settings.get(path)));
}

export async function createFolder(
  ctx: VaultContext,
  settings: FolderSettings,
  name: string,
  parent?: string | null,
): Promise<Folder> {
  // A name may hold "/" to create nested folders, but never "." or ".." segments.
  const path = checkedFolderPath(joinVaultPath(checkedFolderPath(parent), name));
  await ensureFolder(ctx, path);
  return folderRecord(path, settings.get(path));
}

function notesBelow(ctx: VaultContext, folder: string): { notes: IndexEntry[]; others: string[] } {
  return {
    notes: [...ctx.index.entries()].filter((entry) => isAtOrBelow(entry.path, folder)),
    others: ctx.index.unindexedPaths().filter((path) => isAtOrBelow(path, folder)),
  };
}

/**
 * Renames the folder's last segment. Refuses when the new name is taken (nothing is merged or
 * overwritten); a change of letter case only goes through a temporary name, so that it works
 * where case is ignored.
 */
export async function renameFolder(ctx: VaultContext, settings: FolderSettings, path: string, newName: string): Promise<Folder> {
  const from = checkedFolderPath(path);
  if (from === '') throw new Error('The vault root cannot be renamed');
  const to = joinVaultPath(parentPath(from), checkedName(newName, 'folder'));
  if (to === from) return folderRecord(to, settings.get(to));
  const caseOnly = to.toLowerCase() === from.toLowerCase();
  if (!caseOnly && (await ctx.fs.exists(full(ctx, to)))) {
    throw new Error(`Cannot rename "${baseName(from)}" to "${newName}": something with that name already exists there.`);
  }

  const { notes, others } = notesBelow(ctx, from);
  await ctx.own.run(async (mark) => {
    for (const file of [...notes.map((n) => n.path), ...others]) {
      mark(file, caseOnly ? { kind: 'any' } : { kind: 'absent' });
      mark(reparent(file, from, to), { kind: 'present' });
    }
    if (!caseOnly) {
      await moveDirectory(ctx.fs, full(ctx, from), full(ctx, to));
      return;
    }
    // A dot name: watchers and the browser's polling skip it while it exists.
    const temporary = joinVaultPath(parentPath(from), `.${baseName(from)}.${randomSuffix()}.renaming`);
    await moveDirectory(ctx.fs, full(ctx, from), full(ctx, temporary));
    try {
      await moveDirectory(ctx.fs, full(ctx, temporary), full(ctx, to));
    } catch (error) {
      await moveDirectory(ctx.fs, full(ctx, temporary), full(ctx, from)).catch(() => undefined);
      throw error;
    }
  });

  await settings.move(from, to);
  await moveFolderSummaries(ctx, from, to);
  const moved = notes.map((note) => {
    const newPath = reparent(note.path, from, to);
    return { ...note, path: newPath, meta: { ...note.meta, folderPath: parentPath(newPath) } };
  });
  for (const note of moved) {
    ctx.index.remove(note.meta.id);
    ctx.index.set(note);
  }
  for (const file of others) {
    ctx.index.forgetFile(file);
    ctx.index.markUnindexed(reparent(file, from, to));
  }
  await ctx.cache?.moveNotes(moved.map((note) => ({ metadata: note.meta, filePath: note.path })));
  return folderRecord(to, settings.get(to));
}

/**
 * Deletes the folder: its notes and other files go to the trash like single notes (restorable to
 * their folder), then the emptied folder is removed. A failed move leaves the folder in place.
 */
export async function deleteFolder(ctx: VaultContext, settings: FolderSettings, path: string): Promise<void> {
  const folder = checkedFolderPath(path);
  if (folder === '') throw new Error('The vault root cannot be deleted');
  const { notes } = notesBelow(ctx, folder);
  for (const note of notes) await trashNote(ctx, note.meta.id);
  for (const file of await filesBelow(ctx, folder)) {
    await trashFile(ctx, file);
    ctx.index.forgetFile(file);
  }
  // Only dot files (".DS_Store" and the like) are left for the directory removal.
  await ctx.own.run(() => ctx.fs.deleteDirectory(full(ctx, folder)));
  await settings.remove(folder);
  await removeFolderSummaries(ctx, folder);
}

/** Vault-relative paths of the files under `folder`, dot files and dot folders excepted. */
async function filesBelow(ctx: VaultContext, folder: string): Promise<string[]> {
  const files: string[] = [];
  for (const entry of await ctx.fs.listDirectory(full(ctx, folder))) {
    if (entry.name.startsWith('.')) continue;
    const path = joinVaultPath(folder, entry.name);
    if (entry.isDirectory) files.push(...(await filesBelow(ctx, path)));
    else files.push(path);
  }
  return files;
}

/** Moves a directory; where the adapter cannot (the browser's), file by file. */
async function moveDirectory(fs: FsAdapter, from: string, to: string): Promise<void> {
  try {
    await fs.moveFile(from, to);
  } catch (error) {
    // Never merge into something that appeared meanwhile.
    if (await fs.exists(to)) throw error;
    await moveTreeByHand(fs, from, to);
  }
}

async function moveTreeByHand(fs: FsAdapter, from: string, to: string): Promise<void> {
  const entries = await fs.listDirectory(from);
  await fs.createDirectory(to);
  for (const entry of entries.filter((e) => e.isDirectory)) {
    await moveTreeByHand(fs, joinPath(from, entry.name), joinPath(to, entry.name));
  }
  const files = entries.filter((e) => !e.isDirectory);
  await mapLimit(files, 8, (entry) => fs.moveFile(joinPath(from, entry.name), joinPath(to, entry.name)));
  // Only an emptied directory is removed: whatever could not be moved stays where it was.
  if ((await fs.listDirectory(from)).length > 0) throw new Error(`Could not move everything out of ${from}`);
  await fs.deleteDirectory(from);
}
