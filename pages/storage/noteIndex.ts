import { baseName, parentPath, type NoteFrontmatter, type NoteMeta } from './format';

export interface IndexEntry {
  /** Vault-relative file path. */
  path: string;
  meta: NoteMeta;
  frontmatter: NoteFrontmatter;
}

/**
 * The notes of the open vault in memory: by id, by path, and, per folder, the names of every
 * note file known to be on disk, including files that could not be indexed (a broken front
 * matter, a second file carrying an id already taken), so that a new note never lands on them.
 * Entries are replaced, never changed in place.
 */
export class NoteIndex {
  private readonly byId = new Map<string, IndexEntry>();
  private readonly byPath = new Map<string, string>();
  /** Note files on disk that are not in the index. */
  private readonly unindexed = new Set<string>();
  /** Folder ("" = root) → names of note files on disk there, indexed or not. */
  private readonly names = new Map<string, Set<string>>();

  get size(): number {
    return this.byId.size;
  }

  get(id: string): IndexEntry | undefined {
    return this.byId.get(id);
  }

  idAt(path: string): string | undefined {
    return this.byPath.get(path);
  }

  entries(): IterableIterator<IndexEntry> {
    return this.byId.values();
  }

  /** Adds or replaces the note; an older file carrying the same id stops being listed. */
  set(entry: IndexEntry): void {
    const previous = this.byId.get(entry.meta.id);
    if (previous && previous.path !== entry.path) {
      this.byPath.delete(previous.path);
      this.unindexed.add(previous.path);
    }
    const shadowed = this.byPath.get(entry.path);
    if (shadowed !== undefined && shadowed !== entry.meta.id) this.byId.delete(shadowed);
    this.byId.set(entry.meta.id, entry);
    this.byPath.set(entry.path, entry.meta.id);
    this.unindexed.delete(entry.path);
    this.addName(entry.path);
  }

  /** Drops the note from the index; its file is gone too unless `keepFile` says it stays on disk. */
  remove(id: string, keepFile = false): IndexEntry | undefined {
    const entry = this.byId.get(id);
    if (!entry) return undefined;
    this.byId.delete(id);
    this.byPath.delete(entry.path);
    if (keepFile) this.unindexed.add(entry.path);
    else this.removeName(entry.path);
    return entry;
  }

  /** A note file that exists on disk but could not be indexed. */
  markUnindexed(path: string): void {
    if (this.byPath.has(path)) return;
    this.unindexed.add(path);
    this.addName(path);
  }

  /** A file that is gone from disk (indexed or not). */
  forgetFile(path: string): void {
    const id = this.byPath.get(path);
    if (id !== undefined) this.byId.delete(id);
    this.byPath.delete(path);
    this.unindexed.delete(path);
    this.removeName(path);
  }

  /** Paths of files on disk that are not indexed. */
  unindexedPaths(): string[] {
    return [...this.unindexed];
  }

  /** Names of the note files on disk in a folder ("" = root). */
  namesIn(folder: string): ReadonlySet<string> {
    return this.names.get(folder) ?? new Set();
  }

  private addName(path: string): void {
    const folder = parentPath(path) ?? '';
    let set = this.names.get(folder);
    if (!set) this.names.set(folder, (set = new Set()));
    set.add(baseName(path));
  }

  private removeName(path: string): void {
    const folder = parentPath(path) ?? '';
    const set = this.names.get(folder);
    set?.delete(baseName(path));
    if (set?.size === 0) this.names.delete(folder);
  }
}
