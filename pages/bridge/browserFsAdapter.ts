import {
  joinPath,
  sortDirectoryEntries,
  type DirectoryEntry,
  type FileStatus,
  type FsAdapter,
  type FsEventCallback,
  type StopWatching,
} from './fsAdapter';
import { startPollingWatch, type FileTable } from './pollingWatch';

export const NO_DIRECTORY_MESSAGE = 'No directory selected. Call showDirectoryPicker() first.';
export const BROWSER_POLL_INTERVAL_MS = 5000;

export interface BrowserFsAdapterOptions {
  /** How often `watch` walks the folder, in ms. Default 5000. */
  pollIntervalMs?: number;
}

type PickerWindow = Window & {
  showDirectoryPicker?: (options?: { mode?: 'read' | 'readwrite' }) => Promise<FileSystemDirectoryHandle>;
};

/** Whether this browser offers the File System Access API's directory picker. */
export function browserHasDirectoryPicker(): boolean {
  return typeof window !== 'undefined' && typeof (window as PickerWindow).showDirectoryPicker === 'function';
}

/**
 * A folder picked through the File System Access API. Paths may begin with the folder's name
 * (`vaultPath`), which is cut off; the rest is resolved handle by handle from the root.
 */
/** Files whose times a watch walk asks for at once. */
const SNAPSHOT_READS_IN_FLIGHT = 32;

export class BrowserFsAdapter implements FsAdapter {
  private root: FileSystemDirectoryHandle | null = null;
  /** The folder last chosen in the picker, until the vault it was chosen for claims it. */
  private picked: FileSystemDirectoryHandle | null = null;
  private vaultPath = '';
  private readonly pollIntervalMs: number;
  /**
   * Directory handles already reached, by relative path, so that reaching a file is one call
   * instead of one per folder level. A handle names a place, not a folder: one kept for a folder
   * that was removed and made again outside the page still reaches the new folder.
   */
  private readonly directories = new Map<string, FileSystemDirectoryHandle>();
  /** File handles handed out by listings, by relative path: reading a listed file is then one call less. */
  private readonly files = new Map<string, FileSystemFileHandle>();

  constructor(options: BrowserFsAdapterOptions = {}) {
    this.pollIntervalMs = options.pollIntervalMs ?? BROWSER_POLL_INTERVAL_MS;
  }

  /** The picked folder's name; empty before a folder is picked. */
  getVaultPath(): string {
    return this.vaultPath;
  }

  hasRoot(): boolean {
    return this.root !== null;
  }

  /**
   * The folder chosen in the picker since the last call, when it bears `name`; it is handed out
   * once, so a vault of the same name opened later cannot take another vault's folder.
   */
  takePickedFolder(name: string): FileSystemDirectoryHandle | null {
    const picked = this.picked;
    if (!picked || picked.name !== name) return null;
    this.picked = null;
    return picked;
  }

  /** Makes a folder kept from an earlier visit the root (its permission already granted). */
  openFolder(handle: FileSystemDirectoryHandle): void {
    this.root = handle;
    this.directories.clear();
    this.files.clear();
    this.vaultPath = handle.name;
  }

  async readFile(path: string): Promise<string> {
    return (await (await this.fileHandle(path, false)).getFile()).text();
  }

  async writeFile(path: string, content: string): Promise<void> {
    await this.write(path, content);
  }

  async readBinaryFile(path: string): Promise<Uint8Array> {
    const file = await (await this.fileHandle(path, false)).getFile();
    return new Uint8Array(await file.arrayBuffer());
  }

  async writeBinaryFile(path: string, data: Uint8Array): Promise<void> {
    await this.write(path, data as Uint8Array<ArrayBuffer>);
  }

  async deleteFile(path: string): Promise<void> {
    const { parent, name } = await this.parentOf(path);
    await parent.removeEntry(name);
    this.files.delete(this.segments(path).join('/'));
  }

  async moveFile(from: string, to: string): Promise<void> {
    // Moving a file onto itself would delete it after copying.
    if (this.segments(from).join('/') === this.segments(to).join('/')) {
      await (await this.fileHandle(from, false)).getFile();
      return;
    }
    // No atomic no-replace here: look just before writing, as close as this API allows.
    if (await this.exists(to)) throw new Error(`Failed to rename ${from} to ${to}: ${to} already exists`);
    await this.writeBinaryFile(to, await this.readBinaryFile(from));
    await this.deleteFile(from);
  }

  async listDirectory(path: string): Promise<DirectoryEntry[]> {
    const dir = await this.directoryHandle(this.segments(path), false);
    const entries: DirectoryEntry[] = [];
    const base = path.replace(/\/+$/, '');
    const relative = this.segments(path);
    for await (const [name, handle] of dir.entries()) {
      entries.push({ name, path: joinPath(base, name), isDirectory: handle.kind === 'directory', isFile: handle.kind === 'file' });
      if (handle.kind === 'file') this.files.set([...relative, name].join('/'), handle as FileSystemFileHandle);
    }
    return sortDirectoryEntries(entries);
  }

  async createDirectory(path: string): Promise<void> {
    await this.directoryHandle(this.segments(path), true);
  }

  async deleteDirectory(path: string): Promise<void> {
    const { parent, name } = await this.parentOf(path);
    await parent.removeEntry(name, { recursive: true });
    this.forget(this.segments(path).join('/'));
  }

  async exists(path: string): Promise<boolean> {
    this.requireRoot();
    const segments = this.segments(path);
    if (segments.length === 0) return true;
    const name = segments.pop() as string;
    try {
      const parent = await this.directoryHandle(segments, false);
      try {
        await parent.getFileHandle(name);
      } catch {
        await parent.getDirectoryHandle(name);
      }
      return true;
    } catch {
      return false;
    }
  }

  async stat(path: string): Promise<FileStatus> {
    const segments = this.segments(path);
    const name = segments.pop();
    const parent = await this.directoryHandle(segments, false);
    if (name !== undefined) {
      try {
        const file = await (await parent.getFileHandle(name)).getFile();
        const modified = new Date(file.lastModified);
        return { size: file.size, createdAt: modified, modifiedAt: modified, isDirectory: false };
      } catch {
        await parent.getDirectoryHandle(name);
      }
    }
    const now = new Date();
    return { size: 0, createdAt: now, modifiedAt: new Date(now), isDirectory: true };
  }

  async watch(rootPath: string, callback: FsEventCallback): Promise<StopWatching> {
    return startPollingWatch(() => this.snapshot(rootPath), callback, this.pollIntervalMs);
  }

  async showDirectoryPicker(): Promise<string | null> {
    if (!browserHasDirectoryPicker()) return null;
    try {
      const handle = await (window as PickerWindow).showDirectoryPicker!({ mode: 'readwrite' });
      // A folder picked while a vault is open (Add Vault) must not pull that vault's reads and
      // writes into it: it becomes the root once the vault it was picked for opens.
      if (!this.root) this.openFolder(handle);
      this.picked = handle;
      return handle.name;
    } catch {
      // Cancelled by the user, or refused by the browser.
      return null;
    }
  }

  /** Every ".md" file under `rootPath` (skipping dot-directories), named from the vault folder. */
  private async snapshot(rootPath: string): Promise<FileTable> {
    const start = this.segments(rootPath);
    const table: FileTable = new Map();
    const visit = async (dir: FileSystemDirectoryHandle, segments: string[]): Promise<void> => {
      const files: [string, FileSystemFileHandle][] = [];
      for await (const [name, handle] of dir.entries()) {
        if (handle.kind === 'directory') {
          if (!name.startsWith('.')) await visit(handle as FileSystemDirectoryHandle, [...segments, name]);
        } else if (name.endsWith('.md')) {
          files.push([name, handle as FileSystemFileHandle]);
        }
      }
      // One file's time at a time would make a walk of a large vault take many seconds.
      for (let i = 0; i < files.length; i += SNAPSHOT_READS_IN_FLIGHT) {
        const chunk = files.slice(i, i + SNAPSHOT_READS_IN_FLIGHT);
        const times = await Promise.all(chunk.map(([, handle]) => handle.getFile().then((file) => file.lastModified)));
        chunk.forEach(([name], k) => table.set([this.vaultPath, ...segments, name].filter(Boolean).join('/'), times[k]));
      }
    };
    await visit(await this.directoryHandle(start, false), start);
    return table;
  }

  private async write(path: string, data: string | Uint8Array<ArrayBuffer>): Promise<void> {
    const handle = await this.fileHandle(path, true);
    const writable = await handle.createWritable();
    try {
      await writable.write(data);
      await writable.close();
    } catch (error) {
      // Aborting discards the partial write and keeps the previous contents.
      await writable.abort().catch(() => undefined);
      throw error;
    }
  }

  /** The path relative to the root, split into segments, empty ones dropped. */
  private segments(path: string): string[] {
    let relative = path;
    const prefix = this.vaultPath;
    // Only a whole leading segment is the vault's name: "notes-old/a.md" keeps its "notes".
    if (prefix && (relative === prefix || relative.startsWith(`${prefix}/`))) {
      relative = relative.slice(prefix.length + 1);
    }
    return relative.split('/').filter((segment) => segment !== '');
  }

  private requireRoot(): FileSystemDirectoryHandle {
    if (!this.root) throw new Error(NO_DIRECTORY_MESSAGE);
    return this.root;
  }

  private async directoryHandle(segments: string[], create: boolean): Promise<FileSystemDirectoryHandle> {
    let dir = this.requireRoot();
    // Start from the deepest folder on the way that was reached before. Creating walks from the
    // root, so that folders removed outside the page are made again.
    let known = create ? 0 : segments.length;
    while (known > 0 && !this.directories.has(segments.slice(0, known).join('/'))) known--;
    if (known > 0) dir = this.directories.get(segments.slice(0, known).join('/'))!;
    for (let i = known; i < segments.length; i++) {
      dir = await dir.getDirectoryHandle(segments[i], { create });
      this.directories.set(segments.slice(0, i + 1).join('/'), dir);
    }
    return dir;
  }

  /** Forgets the handles of a folder (relative path) and of everything in it. */
  private forget(relative: string): void {
    for (const handles of [this.directories, this.files]) {
      for (const key of handles.keys()) {
        if (key === relative || key.startsWith(`${relative}/`)) handles.delete(key);
      }
    }
  }

  private async parentOf(path: string): Promise<{ parent: FileSystemDirectoryHandle; name: string }> {
    this.requireRoot();
    const segments = this.segments(path);
    const name = segments.pop();
    if (name === undefined) throw new Error(`Invalid file path: ${path}`);
    return { parent: await this.directoryHandle(segments, false), name };
  }

  private async fileHandle(path: string, create: boolean): Promise<FileSystemFileHandle> {
    this.requireRoot();
    const segments = this.segments(path);
    const listed = create ? undefined : this.files.get(segments.join('/'));
    if (listed) return listed;
    const name = segments.pop();
    if (name === undefined) throw new Error(`Invalid file path: ${path}`);
    const parent = await this.directoryHandle(segments, create);
    return parent.getFileHandle(name, { create });
  }
}
