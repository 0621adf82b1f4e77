/**
 * A change reported by an adapter's watch; `path` is in the adapter's own naming. A "modify" of
 * the watched root itself means changes were lost: everything under it must be looked at again.
 */
export interface FsEvent {
  type: 'create' | 'modify' | 'delete';
  path: string;
}

/** One direct child of a listed directory. */
export interface DirectoryEntry {
  /** Last path segment. */
  name: string;
  /** The entry's path in the adapter's naming. */
  path: string;
  isDirectory: boolean;
  /** False for what is neither a file nor a directory (a link, a pipe, a device): never a note. */
  isFile?: boolean;
}

export interface FileStatus {
  /** Bytes. */
  size: number;
  createdAt: Date;
  modifiedAt: Date;
  isDirectory: boolean;
}

export type FsEventCallback = (event: FsEvent) => void;

/** Ends a watch. Calling it more than once is harmless. */
export type StopWatching = () => void;

/**
 * The file-system contract that the storage provider works through. Every operation is
 * asynchronous and fails with an `Error` carrying a message.
 */
/** What a tree listing leaves out: folders it does not descend, and how deep it goes. */
export interface TreeOptions {
  skipNames: readonly string[];
  skipDotFolders: boolean;
  /** Folders more than this many levels below the root are not listed. */
  maxDepth: number;
}

/** One folder of a tree listing, its path relative to the listed root ("" for the root). */
export interface TreeFolder {
  path: string;
  /** The folder's entries as `listDirectory` gives them, or the error that kept it unread. */
  listing: DirectoryEntry[] | Error;
}

export interface FsAdapter {
  /** Whole file as UTF-8 text; fails when missing. */
  readFile(path: string): Promise<string>;
  /**
   * Optional: many files as text at once, where one call for all is much cheaper than one call
   * each. The result is aligned with `paths`: each file's text, or the error of that file.
   */
  readFiles?(paths: readonly string[]): Promise<(string | Error)[]>;
  /** Optional: files per `readFiles` call when a whole vault is read (by default 200). */
  readonly readBatchSize?: number;
  /**
   * Optional: every folder below `path` in one call, depth first, where that is much cheaper
   * than one `listDirectory` per folder. Fails only when `path` itself cannot be listed.
   */
  listTree?(path: string, options: TreeOptions): Promise<TreeFolder[]>;
  /** Creates or replaces the file. */
  writeFile(path: string, content: string): Promise<void>;
  readBinaryFile(path: string): Promise<Uint8Array>;
  /** Creates or replaces the file. */
  writeBinaryFile(path: string, data: Uint8Array): Promise<void>;
  deleteFile(path: string): Promise<void>;
  /** Moves or renames a file; its bytes are unchanged. */
  moveFile(from: string, to: string): Promise<void>;
  /** Direct children: directories first, then each group by name in the platform's locale order. */
  listDirectory(path: string): Promise<DirectoryEntry[]>;
  /** Creates the directory and any missing parents. */
  createDirectory(path: string): Promise<void>;
  /** Removes the directory and everything in it. */
  deleteDirectory(path: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  /** Fails when nothing is there. */
  stat(path: string): Promise<FileStatus>;
  /** Reports changes of files under `rootPath` until the returned function is called. */
  watch(rootPath: string, callback: FsEventCallback): Promise<StopWatching>;
  /** Asks the user for a folder; null when cancelled or not possible. */
  showDirectoryPicker(): Promise<string | null>;
}

// The order of `localeCompare`, without setting up the locale's rules at every comparison.
const localeOrder = new Intl.Collator().compare;

/** Directories first, then by name in the platform's locale order. */
export function sortDirectoryEntries(entries: DirectoryEntry[]): DirectoryEntry[] {
  return entries.sort((a, b) => {
    if (a.isDirectory !== b.isDirectory) return a.isDirectory ? -1 : 1;
    return localeOrder(a.name, b.name);
  });
}

/** `dir` + "/" + `name`; the name alone for the empty path, and no doubled "/". */
export function joinPath(dir: string, name: string): string {
  if (dir === '') return name;
  return dir.endsWith('/') ? dir + name : `${dir}/${name}`;
}
