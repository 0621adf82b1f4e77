// Depth-first walks of the vault tree: the note files to index and the folders to list.
import type { DirectoryEntry, FsAdapter } from '../bridge/fsAdapter';
import { createLimiter } from './concurrency';
import { METADATA_DIR, TEMPLATES_DIR, isListedFolder, isNoteFileName, isSkippedWhenIndexing } from './format';
import { fullPath } from './vaultPaths';

/** Listings in flight at once; each is a round trip to the host or the browser. */
const LIST_CONCURRENCY = 8;
/** Deeper than any real vault; a bound should an adapter ever lead into a loop. */
const MAX_DEPTH = 48;

interface WalkRules {
  /** Whether a directory is descended (and, for folder walks, listed). */
  directory(name: string): boolean;
  /** Whether a file is taken. */
  file(name: string): boolean;
  /** Folders `directory` always refuses, for adapters that list the whole tree at once. */
  skipNames: readonly string[];
  skipDotFolders: boolean;
}

export interface WalkedEntry {
  path: string;
  isDirectory: boolean;
}

/**
 * Every entry the rules take, depth first, each directory in the adapter's listing order and
 * followed at once by what lies in it. A sub-folder that cannot be listed is skipped with a
 * warning; the root failing to list fails the walk.
 */
async function walk(fs: FsAdapter, root: string, rules: WalkRules): Promise<WalkedEntry[]> {
  const limit = createLimiter(LIST_CONCURRENCY);
  // One call for the whole tree where the adapter can; the rules below still decide.
  const options = { skipNames: rules.skipNames, skipDotFolders: rules.skipDotFolders, maxDepth: MAX_DEPTH };
  const tree = fs.listTree ? new Map((await fs.listTree(root, options)).map((folder) => [folder.path, folder.listing])) : null;
  const list = async (relative: string): Promise<DirectoryEntry[]> => {
    const listing = tree?.get(relative);
    if (listing instanceof Error) throw listing;
    return listing ?? limit(() => fs.listDirectory(fullPath(root, relative)));
  };
  const visit = async (relative: string, depth: number): Promise<WalkedEntry[]> => {
    let entries;
    try {
      entries = await list(relative);
    } catch (error) {
      if (relative === '') throw error;
      console.warn(`Failed to read folder: ${relative}`, error);
      return [];
    }
    // Sub-folders are walked at once, side by side; files need no waiting.
    const parts: (WalkedEntry | Promise<WalkedEntry[]>)[] = [];
    for (const entry of entries) {
      const path = relative ? `${relative}/${entry.name}` : entry.name;
      if (!entry.isDirectory) {
        // A link, pipe or device named like a note is not one.
        if (entry.isFile !== false && rules.file(entry.name)) parts.push({ path, isDirectory: false });
      } else if (rules.directory(entry.name)) {
        if (depth >= MAX_DEPTH) {
          console.warn(`Skipped folder nested too deeply (a link that loops?): ${path}`);
          continue;
        }
        parts.push({ path, isDirectory: true }, visit(path, depth + 1));
      }
    }
    const walked: WalkedEntry[] = [];
    for (const part of parts) {
      if (!(part instanceof Promise)) walked.push(part);
      else for (const inner of await part) walked.push(inner);
    }
    return walked;
  };
  return visit('', 0);
}

/** The note files of the vault, vault-relative, in walk order. */
export async function listNoteFiles(fs: FsAdapter, root: string, ignore: readonly string[]): Promise<string[]> {
  const entries = await walk(fs, root, {
    directory: (name) => !isSkippedWhenIndexing(name, true, ignore),
    file: (name) => !isSkippedWhenIndexing(name, false, ignore) && isNoteFileName(name),
    skipNames: [...ignore, METADATA_DIR, TEMPLATES_DIR],
    skipDotFolders: false,
  });
  return entries.filter((entry) => !entry.isDirectory).map((entry) => entry.path);
}

/** The folder paths of the vault: no dot-directories, no ignored names; `_templates` included. */
export async function listFolderPaths(fs: FsAdapter, root: string, ignore: readonly string[]): Promise<string[]> {
  const entries = await walk(fs, root, {
    directory: (name) => isListedFolder(name, ignore),
    file: () => false,
    skipNames: ignore,
    skipDotFolders: true,
  });
  return entries.map((entry) => entry.path);
}
