/**
 * An `FsAdapter` in memory, for the storage provider's logic tests. Paths are absolute-looking
 * ("/vault/a.md"); the root "/" exists, everything else is made by the test or the provider.
 *
 * Options reproduce what real file systems differ in: letter case ignored (macOS, Windows),
 * directories that cannot be moved (the browser adapter), a watcher that reports late (the
 * desktop host reports a quiet 500 ms after the last change), and injected failures.
 */
import {
  sortDirectoryEntries,
  type DirectoryEntry,
  type FileStatus,
  type FsAdapter,
  type FsEvent,
  type FsEventCallback,
  type StopWatching,
} from '../../pages/bridge/fsAdapter';

export interface MemoryFsOptions {
  /** Names differing only in letter case are the same entry, as on macOS. Default false. */
  caseInsensitive?: boolean;
  /** Whether `moveFile` also moves directories (the desktop adapter does). Default true. */
  movesDirectories?: boolean;
  /** Quiet time before the watcher reports a burst of changes, in ms. Default 0. */
  watchDelayMs?: number;
}

interface Node {
  /** The path as it was created (letter case kept). */
  path: string;
  directory: boolean;
  data: Uint8Array;
  createdAt: number;
  modifiedAt: number;
}

type Operation = keyof FsAdapter;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class MemoryFsAdapter implements FsAdapter {
  private readonly nodes = new Map<string, Node>();
  private readonly watchers = new Set<{ root: string; callback: FsEventCallback; queue: FsEvent[]; timer: ReturnType<typeof setTimeout> | null }>();
  private readonly failures: { operation: Operation; path: RegExp | string; message: string }[] = [];
  private readonly options: Required<MemoryFsOptions>;
  /** Number of calls per operation. */
  readonly calls: Partial<Record<Operation, number>> = {};
  /** Result of `showDirectoryPicker`. */
  pickerAnswer: string | null = null;

  constructor(options: MemoryFsOptions = {}) {
    this.options = { caseInsensitive: false, movesDirectories: true, watchDelayMs: 0, ...options };
    this.nodes.set(this.key('/'), { path: '/', directory: true, data: new Uint8Array(), createdAt: Date.now(), modifiedAt: Date.now() });
  }

  /** Makes every later call of `operation` on a matching path fail with `message`. */
  failWhen(operation: Operation, path: RegExp | string, message = `Injected failure: ${operation}`): void {
    this.failures.push({ operation, path, message });
  }

  clearFailures(): void {
    this.failures.length = 0;
  }

  /** Every file path (as created) under `root`, sorted. */
  files(root = '/'): string[] {
    const prefix = normalise(root) === '/' ? '/' : `${normalise(root)}/`;
    return [...this.nodes.values()]
      .filter((node) => !node.directory && node.path.startsWith(prefix))
      .map((node) => node.path)
      .sort();
  }

  /** Creates folders without going through the call counters or injected failures (test setup). */
  seedFolder(path: string): void {
    this.mkdirs(normalise(path));
  }

  /** Writes without going through the call counters or injected failures (test setup). */
  seed(files: Record<string, string | Uint8Array>): void {
    for (const [path, content] of Object.entries(files)) {
      this.mkdirs(parentOf(normalise(path)));
      this.put(normalise(path), typeof content === 'string' ? encoder.encode(content) : content, false);
    }
  }

  async readFile(path: string): Promise<string> {
    return decoder.decode(this.file(this.enter('readFile', path)).data);
  }

  async writeFile(path: string, content: string): Promise<void> {
    this.put(this.enter('writeFile', path), encoder.encode(content), true);
  }

  async readBinaryFile(path: string): Promise<Uint8Array> {
    return this.file(this.enter('readBinaryFile', path)).data.slice();
  }

  async writeBinaryFile(path: string, data: Uint8Array): Promise<void> {
    this.put(this.enter('writeBinaryFile', path), data.slice(), true);
  }

  async deleteFile(path: string): Promise<void> {
    const node = this.file(this.enter('deleteFile', path));
    this.nodes.delete(this.key(node.path));
    this.report({ type: 'delete', path: node.path });
  }

  async moveFile(from: string, to: string): Promise<void> {
    const source = this.existing(this.enter('moveFile', from));
    const target = normalise(to);
    this.enter('moveFile', to);
    this.parentDirectory(target);
    if (source.directory && !this.options.movesDirectories) throw new Error(`Cannot move a directory: ${from}`);
    const sameEntry = this.key(source.path) === this.key(target);
    // Like the real adapters, a move never replaces what is there.
    if (!sameEntry && this.nodes.has(this.key(target))) throw new Error(`Failed to rename ${from} to ${to}: ${to} already exists`);
    const moved = [...this.nodes.values()].filter((n) => n.path === source.path || n.path.startsWith(`${source.path}/`));
    for (const node of moved) this.nodes.delete(this.key(node.path));
    for (const node of moved) {
      const path = target + node.path.slice(source.path.length);
      this.nodes.set(this.key(path), { ...node, path });
    }
    this.report({ type: 'delete', path: source.path });
    this.report({ type: 'create', path: target });
  }

  async listDirectory(path: string): Promise<DirectoryEntry[]> {
    const dir = this.existing(this.enter('listDirectory', path));
    if (!dir.directory) throw new Error(`ENOTDIR: not a directory, scandir '${path}'`);
    const prefix = dir.path === '/' ? '/' : `${dir.path}/`;
    const entries: DirectoryEntry[] = [];
    for (const node of this.nodes.values()) {
      if (node.path === dir.path || !node.path.startsWith(prefix)) continue;
      const name = node.path.slice(prefix.length);
      if (name.includes('/')) continue;
      entries.push({ name, path: `${path.replace(/\/+$/, '')}/${name}`, isDirectory: node.directory });
    }
    return sortDirectoryEntries(entries);
  }

  async createDirectory(path: string): Promise<void> {
    this.mkdirs(this.enter('createDirectory', path));
  }

  async deleteDirectory(path: string): Promise<void> {
    const dir = this.existing(this.enter('deleteDirectory', path));
    const key = this.key(dir.path);
    for (const [nodeKey, node] of [...this.nodes]) {
      if (nodeKey === key || nodeKey.startsWith(`${key}/`)) {
        this.nodes.delete(nodeKey);
        if (!node.directory) this.report({ type: 'delete', path: node.path });
      }
    }
  }

  async exists(path: string): Promise<boolean> {
    return this.nodes.has(this.key(this.enter('exists', path)));
  }

  async stat(path: string): Promise<FileStatus> {
    const node = this.existing(this.enter('stat', path));
    return {
      size: node.data.length,
      createdAt: new Date(node.createdAt),
      modifiedAt: new Date(node.modifiedAt),
      isDirectory: node.directory,
    };
  }

  async watch(rootPath: string, callback: FsEventCallback): Promise<StopWatching> {
    this.existing(this.enter('watch', rootPath));
    const watcher = { root: normalise(rootPath), callback, queue: [] as FsEvent[], timer: null as ReturnType<typeof setTimeout> | null };
    this.watchers.add(watcher);
    return () => {
      if (watcher.timer) clearTimeout(watcher.timer);
      this.watchers.delete(watcher);
    };
  }

  async showDirectoryPicker(): Promise<string | null> {
    this.enter('showDirectoryPicker', '');
    return this.pickerAnswer;
  }

  /**
   * Changes made from now on until `overflow` are not reported, as when the system's event
   * queue overflows; `overflow` then reports the lost changes as a "modify" of each watched root.
   */
  loseEvents(): void {
    this.losing = true;
  }

  overflow(): void {
    this.losing = false;
    for (const watcher of this.watchers) {
      watcher.queue.length = 0;
      this.report({ type: 'modify', path: watcher.root });
    }
  }

  private losing = false;

  /** Number of watches running. */
  get watchCount(): number {
    return this.watchers.size;
  }

  private enter(operation: Operation, path: string): string {
    this.calls[operation] = (this.calls[operation] ?? 0) + 1;
    for (const failure of this.failures) {
      const matches = typeof failure.path === 'string' ? path === failure.path : failure.path.test(path);
      if (failure.operation === operation && matches) throw new Error(failure.message);
    }
    return normalise(path);
  }

  private key(path: string): string {
    return this.options.caseInsensitive ? path.toLowerCase() : path;
  }

  private existing(path: string): Node {
    const node = this.nodes.get(this.key(path));
    if (!node) throw new Error(`ENOENT: no such file or directory, '${path}'`);
    return node;
  }

  private file(path: string): Node {
    const node = this.existing(path);
    if (node.directory) throw new Error(`EISDIR: illegal operation on a directory, '${path}'`);
    return node;
  }

  private parentDirectory(path: string): Node {
    const parent = this.nodes.get(this.key(parentOf(path)));
    if (!parent || !parent.directory) throw new Error(`ENOENT: no such file or directory, '${path}'`);
    return parent;
  }

  private put(path: string, data: Uint8Array, checked: boolean): void {
    if (checked) this.parentDirectory(path);
    const existing = this.nodes.get(this.key(path));
    if (existing?.directory) throw new Error(`EISDIR: illegal operation on a directory, '${path}'`);
    const now = Date.now();
    this.nodes.set(this.key(path), {
      path: existing?.path ?? path,
      directory: false,
      data,
      createdAt: existing?.createdAt ?? now,
      modifiedAt: now,
    });
    if (checked) this.report({ type: existing ? 'modify' : 'create', path: existing?.path ?? path });
  }

  private mkdirs(path: string): void {
    const segments = path.split('/').filter(Boolean);
    let current = '';
    for (const segment of segments) {
      current += `/${segment}`;
      const node = this.nodes.get(this.key(current));
      if (node && !node.directory) throw new Error(`EEXIST: file already exists, mkdir '${current}'`);
      if (!node) this.nodes.set(this.key(current), { path: current, directory: true, data: new Uint8Array(), createdAt: Date.now(), modifiedAt: Date.now() });
    }
  }

  private report(event: FsEvent): void {
    if (this.losing) return;
    for (const watcher of this.watchers) {
      if (event.path !== watcher.root && !event.path.startsWith(`${watcher.root}/`)) continue;
      watcher.queue.push(event);
      if (watcher.timer) clearTimeout(watcher.timer);
      watcher.timer = setTimeout(() => {
        watcher.timer = null;
        for (const queued of watcher.queue.splice(0)) watcher.callback(queued);
      }, this.options.watchDelayMs);
    }
  }
}

function normalise(path: string): string {
  const segments = path.split('/').filter(Boolean);
  return `/${segments.join('/')}`;
}

function parentOf(path: string): string {
  const index = path.lastIndexOf('/');
  return index <= 0 ? '/' : path.slice(0, index);
}
