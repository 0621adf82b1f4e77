import type { NoteMeta } from './format';
import { openCacheDatabase, type CacheRecord } from './cacheDatabase';
import { excerptAround } from './searchExcerpt';

export interface SearchResult {
  note: NoteMeta;
  snippet: string | null;
}

export interface CacheEntry {
  metadata: NoteMeta;
  plaintext: string;
  filePath: string;
}

/** A record with its searchable fields lower-cased once, so a query only scans. */
interface SearchEntry {
  record: CacheRecord;
  title: string;
  text: string;
  tags: string[];
}

/**
 * The search cache: one IndexedDB record per note of the open vault, holding its metadata and
 * the plain text of its body.
 *
 * Every write goes to the database first; the instance also keeps the records it knows to be
 * current in memory, so that a search scans memory instead of reading the whole store again.
 */
export class CacheProvider {
  private entries: Map<string, SearchEntry> | null = null;
  private ordered: SearchEntry[] | null = null;
  /** Bumped by every completed write, so a load that raced with a write is not kept. */
  private generation = 0;

  async putNote(meta: NoteMeta, plaintext: string, filePath: string): Promise<void> {
    const record = toRecord(meta, plaintext, filePath);
    const db = await openCacheDatabase();
    await db.put('notes', record);
    this.changed();
    this.entries?.set(record.id, toSearchEntry(record));
  }

  async removeNote(id: string): Promise<void> {
    const db = await openCacheDatabase();
    await db.delete('notes', id);
    this.changed();
    this.entries?.delete(id);
  }

  async clear(): Promise<void> {
    const db = await openCacheDatabase();
    await db.clear('notes');
    this.changed();
    this.entries = new Map();
  }

  /** Replaces every record in one transaction: a search meanwhile sees the old or the new set. */
  async rebuildFromNotes(list: readonly CacheEntry[]): Promise<void> {
    const records = list.map((entry) => toRecord(entry.metadata, entry.plaintext, entry.filePath));
    const db = await openCacheDatabase();
    const tx = db.transaction('notes', 'readwrite');
    const requests: Promise<unknown>[] = [tx.store.clear()];
    for (const record of records) requests.push(tx.store.put(record));
    requests.push(tx.done);
    await Promise.all(requests);
    this.changed();
    this.entries = new Map(records.map((record) => [record.id, toSearchEntry(record)]));
  }

  /**
   * Rewrites the records of moved notes with their new metadata and path, keeping the plain
   * text they had, so that a renamed folder's notes stay searchable by their words.
   */
  async moveNotes(list: readonly Omit<CacheEntry, 'plaintext'>[]): Promise<void> {
    if (list.length === 0) return;
    const db = await openCacheDatabase();
    const tx = db.transaction('notes', 'readwrite');
    const written: CacheRecord[] = [];
    const requests: Promise<unknown>[] = list.map((entry) =>
      tx.store.get(entry.metadata.id).then((old) => {
        const record = toRecord(entry.metadata, old?.plaintext ?? '', entry.filePath);
        written.push(record);
        return tx.store.put(record);
      }),
    );
    requests.push(tx.done);
    await Promise.all(requests);
    this.changed();
    for (const record of written) this.entries?.set(record.id, toSearchEntry(record));
  }

  async hasData(): Promise<boolean> {
    const db = await openCacheDatabase();
    return (await db.count('notes')) > 0;
  }

  /**
   * Every note whose title, plain text or one of its tags contains the query (case ignored), by
   * ascending note id; the snippet is the excerpt around the first match in the plain text.
   */
  async search(query: string): Promise<SearchResult[]> {
    const entries = await this.sortedEntries();
    const q = query.toLowerCase();
    const results: SearchResult[] = [];
    for (const entry of entries) {
      const at = entry.text.indexOf(q);
      if (at === -1 && !entry.title.includes(q) && !entry.tags.some((tag) => tag.includes(q))) continue;
      results.push({
        note: toNoteMeta(entry.record),
        snippet: at === -1 ? null : excerptAround(entry.record.plaintext, at, q.length),
      });
    }
    return results;
  }

  private changed(): void {
    this.generation += 1;
    this.ordered = null;
  }

  private async sortedEntries(): Promise<SearchEntry[]> {
    if (this.ordered) return this.ordered;
    let entries = this.entries;
    if (!entries) {
      const generation = this.generation;
      const db = await openCacheDatabase();
      const records = await db.getAll('notes');
      entries = new Map(records.map((record) => [record.id, toSearchEntry(record)]));
      // Keep the snapshot only when no write finished while it was read.
      if (generation === this.generation && !this.entries) this.entries = entries;
    }
    const ordered = [...entries.values()].sort((a, b) => compareKeys(a.record.id, b.record.id));
    if (entries === this.entries) this.ordered = ordered;
    return ordered;
  }
}

/** IndexedDB orders string keys by UTF-16 code units, as `<` does. */
function compareKeys(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function toRecord(meta: NoteMeta, plaintext: string, filePath: string): CacheRecord {
  return {
    id: meta.id,
    title: meta.title,
    folderPath: meta.folderPath,
    tags: [...meta.tags],
    isPinned: meta.isPinned,
    isArchived: meta.isArchived,
    isLocked: meta.isLocked,
    createdAt: meta.createdAt,
    updatedAt: meta.updatedAt,
    preview: meta.preview,
    plaintext,
    filePath,
  };
}

function toSearchEntry(record: CacheRecord): SearchEntry {
  return {
    record,
    title: record.title.toLowerCase(),
    text: record.plaintext.toLowerCase(),
    tags: record.tags.map((tag) => String(tag).toLowerCase()),
  };
}

function toNoteMeta(record: CacheRecord): NoteMeta {
  return {
    id: record.id,
    title: record.title,
    folderPath: record.folderPath,
    tags: [...record.tags],
    isPinned: record.isPinned,
    isArchived: record.isArchived,
    isLocked: record.isLocked ?? false,
    createdAt: record.createdAt,
    updatedAt: record.updatedAt,
    preview: record.preview,
  };
}
