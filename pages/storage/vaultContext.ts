// What the provider's operations share: the adapter, the vault root, the index, the cache and
// the record of the provider's own changes; plus the small helpers every operation needs.
import type { FsAdapter } from '../bridge/fsAdapter';
import type { CacheProvider } from './cacheProvider';
import { baseName, joinVaultPath, parentPath, uniqueNoteFileName } from './format';
import type { NoteIndex } from './noteIndex';
import type { OwnChanges } from './ownChanges';
import { fullPath } from './vaultPaths';

export interface VaultContext {
  readonly fs: FsAdapter;
  /** The vault root as the adapter names it ("" for a repository root). */
  readonly root: string;
  /** Replaced as a whole when the vault is indexed again. */
  index: NoteIndex;
  readonly cache: CacheProvider | null;
  readonly own: OwnChanges;
}

export function full(ctx: VaultContext, relative: string): string {
  return fullPath(ctx.root, relative);
}

/**
 * Makes sure a vault folder exists. The adapter creates missing parents, so a vault folder
 * removed while open would silently come back empty: that is refused instead.
 */
export async function ensureFolder(ctx: VaultContext, folder: string): Promise<void> {
  if (folder === '' || (await ctx.fs.exists(full(ctx, folder)))) return;
  if (ctx.root !== '' && !(await ctx.fs.exists(ctx.root))) {
    throw new Error(`The vault folder no longer exists: ${ctx.root}`);
  }
  await ctx.fs.createDirectory(full(ctx, folder));
}

/**
 * A file name for a note titled `title` in `folder` that no other note file has: not an indexed
 * note, not a note file that failed to index, and nothing on disk. `ownPath` is the note's own
 * file, which never counts against it (a rename may keep its name or change only letter case).
 */
export async function freeNoteFileName(ctx: VaultContext, folder: string, title: string, ownPath?: string): Promise<string> {
  const taken = new Set(ctx.index.namesIn(folder));
  if (ownPath !== undefined && (parentPath(ownPath) ?? '') === folder) taken.delete(baseName(ownPath));
  for (;;) {
    const name = uniqueNoteFileName(title, taken);
    if (await isFreeOnDisk(ctx, joinVaultPath(folder, name), ownPath)) return name;
    taken.add(name);
  }
}

/** Whether nothing but (possibly) the note's own file is at `path`. */
export async function isFreeOnDisk(ctx: VaultContext, path: string, ownPath?: string): Promise<boolean> {
  if (ownPath !== undefined && path.toLowerCase() === ownPath.toLowerCase()) {
    if (path === ownPath) return true;
    // Only letter case differs: where case is ignored `exists` sees our own file, so look
    // for an entry of exactly this name.
    const folder = parentPath(path) ?? '';
    const entries = await ctx.fs.listDirectory(full(ctx, folder));
    return !entries.some((entry) => entry.name === baseName(path));
  }
  return !(await ctx.fs.exists(full(ctx, path)));
}

/** A short random text for temporary names. */
export function randomSuffix(): string {
  return crypto.randomUUID().slice(0, 8);
}
