// The branch's file tree as last fetched, with the writes not yet committed laid over it, and the
// folder questions (listing, existence, status) answered from memory.
import { sortDirectoryEntries, type DirectoryEntry, type FileStatus } from '../../bridge/fsAdapter';
import type { PendingContent } from './pendingStore';

export interface TreeEntry {
  path: string;
  mode: string;
  type: 'blob' | 'tree';
  /** A blob or tree sha, or "pending" for a file written here whose blob is not known yet. */
  sha: string;
  size?: number;
}

export const PENDING_SHA = 'pending';
export const BLOB_PREFIX = '__blob__:';

export const isRealSha = (sha: string | undefined): sha is string => !!sha && sha !== PENDING_SHA && sha !== 'virtual';

/** Leading and trailing "/" removed, runs of "/" collapsed; "" is the repository root. */
export function normalizePath(path: string): string {
  return path.replace(/\/+/g, '/').replace(/^\/|\/$/g, '');
}

export function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

export class RepoTree {
  /** Path to entry; files and the folders GitHub listed. */
  entries = new Map<string, TreeEntry>();
  /** Folders made here that hold no file yet; git keeps no empty folder, so they live for the session. */
  readonly emptyDirs = new Set<string>();
  private readonly times = new Map<string, { createdAt: Date; modifiedAt: Date }>();

  constructor(private readonly pending: Map<string, PendingContent>) {}

  /** A file that is there: in the tree and not deleted by a pending change. */
  isLiveFile(path: string): boolean {
    const entry = this.entries.get(path);
    return !!entry && entry.type === 'blob' && this.pending.get(path) !== null;
  }

  liveFiles(): string[] {
    const out: string[] = [];
    for (const [path, entry] of this.entries) {
      if (entry.type === 'blob' && this.pending.get(path) !== null) out.push(path);
    }
    return out;
  }

  isDirectory(path: string): boolean {
    if (path === '') return true;
    if (this.emptyDirs.has(path)) return true;
    const prefix = `${path}/`;
    for (const dir of this.emptyDirs) if (dir.startsWith(prefix)) return true;
    for (const file of this.liveFiles()) if (file.startsWith(prefix)) return true;
    return false;
  }

  exists(path: string): boolean {
    return path === '' || this.isLiveFile(path) || this.isDirectory(path);
  }

  list(path: string): DirectoryEntry[] {
    if (!this.isDirectory(path)) throw new Error(`Path not found: ${path}`);
    const prefix = path ? `${path}/` : '';
    const files: DirectoryEntry[] = [];
    const dirs = new Set<string>();
    const take = (candidate: string, isFile: boolean) => {
      if (!candidate.startsWith(prefix)) return;
      const rest = candidate.slice(prefix.length);
      const slash = rest.indexOf('/');
      if (slash < 0) {
        if (isFile) files.push({ name: rest, path: candidate, isDirectory: false });
        else dirs.add(rest);
      } else {
        dirs.add(rest.slice(0, slash));
      }
    };
    for (const file of this.liveFiles()) take(file, true);
    for (const dir of this.emptyDirs) take(dir, false);
    const entries = [...dirs].map((name) => ({ name, path: prefix + name, isDirectory: true }));
    return sortDirectoryEntries([...entries, ...files]);
  }

  stat(path: string): FileStatus {
    if (this.isLiveFile(path)) {
      return { size: this.entries.get(path)!.size ?? 0, ...this.timesOf(path), isDirectory: false };
    }
    if (this.isDirectory(path)) return { size: 0, ...this.timesOf(path), isDirectory: true };
    throw new Error(`Path not found: ${path}`);
  }

  /** Stable invented times: set the first time a path is asked for. */
  private timesOf(path: string): { createdAt: Date; modifiedAt: Date } {
    let times = this.times.get(path);
    if (!times) {
      const now = new Date();
      times = { createdAt: now, modifiedAt: now };
      this.times.set(path, times);
    }
    return { ...times };
  }

  touch(path: string): void {
    const times = this.times.get(path);
    if (times) times.modifiedAt = new Date();
  }

  setFile(path: string, sha: string, size: number): void {
    this.entries.set(path, { path, mode: '100644', type: 'blob', sha, size });
    const parts = path.split('/');
    for (let i = 1; i < parts.length; i += 1) {
      const dir = parts.slice(0, i).join('/');
      this.emptyDirs.delete(dir);
      if (!this.entries.has(dir)) this.entries.set(dir, { path: dir, mode: '040000', type: 'tree', sha: 'virtual' });
    }
  }

  addEmptyDir(path: string): void {
    if (path && !this.isDirectory(path)) this.emptyDirs.add(path);
  }

  removeEmptyDirsUnder(path: string): void {
    for (const dir of [...this.emptyDirs]) if (dir === path || dir.startsWith(`${path}/`)) this.emptyDirs.delete(dir);
  }
}
