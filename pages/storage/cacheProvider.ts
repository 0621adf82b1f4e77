import { unwrap } from 'idb';
import type { NoteMeta } from './format';
import { openCacheDatabase, type CacheRecord } from './cacheDatabase';
import { excerptAround } from './searchExcerpt';
import { IN_TEXT, WordIndex } from './wordIndex';

export interface SearchResult {
  note: NoteMeta;
  snippet: string | null;
}

export interface CacheRebuild {
  /** Settles when the rebuild's transaction has completed; rejects when it failed. */
  written: Promise<void>;
}

/** Records handed to IndexedDB at a time while a rebuild writes, so the page stays responsive. */
const REBUILD_CHUNK = 200;

export interface CacheEntry {
  metadata: NoteMeta;
  plaintext: string;
  filePath: string;
}

/** A record with its searchable fields lower-cased once, so a query only scans. */
interface SearchEntry {
  record: CacheRecord;
  /** The metadata handed out with every result; never changed, replaced with the record. */
  note: NoteMeta;
  title: string;
  text: string;
  tags: string[];
  /** The entry's slot in the word index; -1 until it is indexed. */
  slot: number;
}

/** Time given to indexing at a time, so a large vault is indexed without holding the page. */
const INDEX_SLICE_MS = 8;
/** Characters indexed between looks at the clock (well under a millisecond). */
const INDEX_PIECE = 16_384;

// Instances are numbered as they are made (one per vault opening); the database belongs to the
// newest instance that started a rebuild, so a slow opening overtaken by a newer one never
// overwrites the newer vault's records.
let instances = 0;
let newestRebuilder = 0;

/**
 * The search cache: one IndexedDB record per note of the open vault, holding its metadata and
 * the plain text of its body.
 *
 * Every write goes to the database first; the instance also keeps the records it knows to be
 * current in memory, so that a search scans memory instead of reading the whole store again.
 */
export class CacheProvider {
  private entries: Map<string, SearchEntry> | null = null;
  /** The entries by ascending id, kept in step with `entries` once made. */
  private ordered: SearchEntry[] | null = null;
  /** The word-index slot of each of `ordered`, kept in step with it while `slotsOf` is `ordered`. */
  private slots = new Int32Array(0);
  private slotsOf: SearchEntry[] | null = null;
  private index = new WordIndex();
  /** Entries still to be indexed; a search checks them all. */
  private unindexed: SearchEntry[] = [];
  private indexing: Promise<void> | null = null;
  /** Bumped by every completed write, so a load that raced with a write is not kept. */
  private generation = 0;
  /** Settles when the last rebuild has its transaction (or failed): every operation waits for it. */
  private rebuildStarted: Promise<void> = Promise.resolve();
  private readonly serial = ++instances;
  private rebuilds = 0;

  /** Opens the database; fails when IndexedDB is missing or refuses. */
  async connect(): Promise<void> {
    await openCacheDatabase();
  }

  async putNote(meta: NoteMeta, plaintext: string, filePath: string): Promise<void> {
    const record = toRecord(meta, plaintext, filePath);
    await this.rebuildStarted;
    const db = await openCacheDatabase();
    await db.put('notes', record);
    this.changed();
    if (this.entries) this.store(toSearchEntry(record));
  }

  async removeNote(id: string): Promise<void> {
    await this.rebuildStarted;
    const db = await openCacheDatabase();
    await db.delete('notes', id);
    this.changed();
    if (this.entries) this.drop(id);
  }

  async clear(): Promise<void> {
    await this.rebuildStarted;
    const db = await openCacheDatabase();
    await db.clear('notes');
    this.changed();
    this.replaceAll(new Map());
  }

  /** Replaces every record in one transaction: a search meanwhile sees the old or the new set. */
  async rebuildFromNotes(list: readonly CacheEntry[]): Promise<void> {
    await this.startRebuild(list).written;
  }

  /**
   * `rebuildFromNotes` for entries that may still be being prepared. Every later operation of
   * this instance waits until the rebuild's transaction exists, so it lands after the rebuild;
   * searches of this instance then see the new set at once, while the records are written in
   * the background. When a newer rebuild has started meanwhile (of this instance, or of an
   * instance made later: a vault opened after this one), only the memory copy is kept and the
   * database is left to the newer rebuild.
   */
  startRebuild(list: readonly CacheEntry[] | Promise<readonly CacheEntry[]>): CacheRebuild {
    const mine = ++this.rebuilds;
    newestRebuilder = Math.max(newestRebuilder, this.serial);
    const started = (async () => {
      const records = (await list).map((entry) => toRecord(entry.metadata, entry.plaintext, entry.filePath));
      const entries = new Map(records.map((record) => [record.id, toSearchEntry(record)]));
      const db = await openCacheDatabase();
      let written: Promise<void> = Promise.resolve();
      if (mine === this.rebuilds && this.serial === newestRebuilder) {
        const tx = db.transaction('notes', 'readwrite');
        written = writeAll(unwrap(tx), records, tx.done);
      }
      this.changed();
      this.replaceAll(entries);
      return written;
    })();
    this.rebuildStarted = started.then(
      () => undefined,
      () => undefined,
    );
    return { written: started.then((written) => written) };
  }

  /**
   * Rewrites the records of moved notes with their new metadata and path, keeping the plain
   * text they had, so that a renamed folder's notes stay searchable by their words.
   */
  async moveNotes(list: readonly Omit<CacheEntry, 'plaintext'>[]): Promise<void> {
    if (list.length === 0) return;
    await this.rebuildStarted;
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
    if (this.entries) for (const record of written) this.store(toSearchEntry(record));
  }

  async hasData(): Promise<boolean> {
    await this.rebuildStarted;
    const db = await openCacheDatabase();
    return (await db.count('notes')) > 0;
  }

  /**
   * Every note whose title, plain text or one of its tags contains the query (case ignored), by
   * ascending note id; the snippet is the excerpt around the first match in the plain text.
   */
  async search(query: string): Promise<SearchResult[]> {
    await this.rebuildStarted;
    const entries = await this.sortedEntries();
    const slots = this.slotsFor(entries);
    const q = query.toLowerCase();
    const found = this.index.find(q, entries.length);
    const excerpts = new Excerpts(q);
    // Sized once: a list grown a push at a time is copied to fresh memory again and again, which
    // with tens of thousands of results cost more than the rest of the search.
    let most = 0;
    for (let i = 0; i < entries.length; i++) {
      const slot = slots[i];
      if (!found || slot < 0 || (found.exact ? found.marks[slot] !== 0 : found.marks[slot] === found.need)) most++;
    }
    const results = new Array<SearchResult>(most);
    let count = 0;
    // Entries the index rules out are never read, and those it vouches for only when their
    // result is: in a large vault, reading each would cost most of a search.
    for (let i = 0; i < entries.length; i++) {
      const slot = slots[i];
      if (found && slot >= 0) {
        const mark = found.marks[slot];
        if (mark === 0) continue;
        if (found.exact) {
          results[count++] = mark & IN_TEXT ? new TextMatch(entries[i], excerpts) : labelMatch(entries[i]);
          continue;
        }
        if (mark !== found.need) continue;
      }
      const entry = entries[i];
      if (entry.text.includes(q)) results[count++] = new TextMatch(entry, excerpts);
      else if (labelsHold(entry, q)) results[count++] = labelMatch(entry);
    }
    results.length = count;
    return results;
  }

  /** Settles when every current entry is in the word index (searches are correct before, only slower). */
  async whenIndexed(): Promise<void> {
    while (this.indexing) await this.indexing;
  }

  private changed(): void {
    this.generation += 1;
  }

  private slotsFor(entries: SearchEntry[]): Int32Array {
    if (this.slotsOf === entries) return this.slots;
    const slots = new Int32Array(entries.length);
    for (let i = 0; i < entries.length; i++) slots[i] = entries[i].slot;
    if (entries === this.ordered) {
      this.slots = slots;
      this.slotsOf = entries;
    }
    return slots;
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
      if (generation !== this.generation || this.entries) return sortById(entries);
      this.replaceAll(entries);
    }
    this.ordered ??= sortById(entries);
    return this.ordered;
  }

  /** Takes a new set of entries, to be indexed in the background. */
  private replaceAll(entries: Map<string, SearchEntry>): void {
    this.entries = entries;
    this.ordered = null;
    this.index = new WordIndex();
    this.unindexed = [...entries.values()];
    for (const entry of this.unindexed) entry.slot = -1;
    this.scheduleIndexing();
  }

  /** Adds or replaces one entry. */
  private store(entry: SearchEntry): void {
    const entries = this.entries!;
    const old = entries.get(entry.record.id);
    entries.set(entry.record.id, entry);
    if (old && old.slot >= 0) this.index.release();
    if (this.ordered) {
      const at = findById(this.ordered, entry.record.id);
      if (old) this.ordered[at] = entry;
      else this.ordered.splice(at, 0, entry);
      if (this.slotsOf === this.ordered) {
        if (!old) {
          const slots = new Int32Array(this.ordered.length);
          slots.set(this.slots.subarray(0, at));
          slots.set(this.slots.subarray(at, this.ordered.length - 1), at + 1);
          this.slots = slots;
        }
        this.slots[at] = -1;
      }
    }
    // Indexed in the background: a long note's words take longer than a frame, and until then
    // a search checks the entry itself.
    this.unindexed.push(entry);
    this.scheduleIndexing();
    this.compactWhenWasteful();
  }

  private drop(id: string): void {
    const entries = this.entries!;
    const old = entries.get(id);
    if (!old) return;
    entries.delete(id);
    if (old.slot >= 0) this.index.release();
    if (this.ordered) {
      const at = findById(this.ordered, id);
      this.ordered.splice(at, 1);
      if (this.slotsOf === this.ordered) this.slots.copyWithin(at, at + 1);
    }
    this.compactWhenWasteful();
  }

  /** Replaced notes leave their words behind; start afresh once they outnumber the live ones. */
  private compactWhenWasteful(): void {
    const entries = this.entries!;
    if (this.index.releasedCount > Math.max(1000, entries.size)) this.replaceAll(entries);
  }

  private scheduleIndexing(): void {
    if (this.indexing) return;
    this.indexing = (async () => {
      // A note whose text is being indexed in parts across slices.
      let partial: { index: WordIndex; entry: SearchEntry; slot: number; at: number } | null = null;
      for (;;) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        const index = this.index;
        const pending = this.unindexed;
        if (pending.length === 0) break;
        const until = performance.now() + INDEX_SLICE_MS;
        if (!this.ordered && this.entries) this.ordered = sortById(this.entries);
        let done = 0;
        let work = 0;
        while (done < pending.length) {
          if (work >= INDEX_PIECE) {
            if (performance.now() >= until) break;
            work = 0;
          }
          const entry = pending[done];
          const current = this.entries?.get(entry.record.id) === entry;
          if (partial && (partial.entry !== entry || partial.index !== index || !current)) {
            // Replaced or dropped meanwhile: its slot is never asked about.
            partial.index.release();
            partial = null;
          }
          // Skip entries replaced or removed meanwhile (indexed when stored again, or gone).
          if (entry.slot >= 0 || !current) {
            done++;
            work += 32;
            continue;
          }
          partial ??= { index, entry, slot: index.newSlot(), at: 0 };
          const from = partial.at;
          partial.at = index.addText(partial.slot, entry.text, from, INDEX_PIECE - work);
          work += partial.at - from + 32;
          if (partial.at < entry.text.length) continue;
          index.addLabels(partial.slot, [entry.title, ...entry.tags]);
          entry.slot = partial.slot;
          if (this.ordered && this.slotsOf === this.ordered) {
            const at = findById(this.ordered, entry.record.id);
            if (this.ordered[at] === entry) this.slots[at] = entry.slot;
          }
          partial = null;
          done++;
        }
        pending.splice(0, done);
      }
      this.indexing = null;
    })();
  }
}

/** What the results of one search share: the query, and the excerpts cut so far. */
class Excerpts {
  private cut: Map<SearchEntry, string> | null = null;

  constructor(readonly query: string) {}

  of(entry: SearchEntry): string {
    this.cut ??= new Map();
    let excerpt = this.cut.get(entry);
    if (excerpt === undefined) {
      excerpt = excerptAround(entry.record.plaintext, entry.text.indexOf(this.query), this.query.length);
      this.cut.set(entry, excerpt);
    }
    return excerpt;
  }
}

/**
 * A result found in a note's text. Its excerpt is cut when first read: a search may find
 * tens of thousands of notes while a screen shows a few of them, so a result holds no more
 * than its entry and what its search shares.
 */
class TextMatch implements SearchResult {
  #entry: SearchEntry;
  #excerpts: Excerpts;

  constructor(entry: SearchEntry, excerpts: Excerpts) {
    this.#entry = entry;
    this.#excerpts = excerpts;
  }

  // Getters on the prototype: a field set on each of tens of thousands of results costs more than the rest of the search.
  get note(): NoteMeta {
    return this.#entry.note;
  }

  get snippet(): string {
    return this.#excerpts.of(this.#entry);
  }
}

function labelMatch(entry: SearchEntry): SearchResult {
  return { note: entry.note, snippet: null };
}

function labelsHold(entry: SearchEntry, q: string): boolean {
  if (entry.title.includes(q)) return true;
  for (const tag of entry.tags) if (tag.includes(q)) return true;
  return false;
}

function sortById(entries: Map<string, SearchEntry>): SearchEntry[] {
  return [...entries.values()].sort((a, b) => compareKeys(a.record.id, b.record.id));
}

/** Where `id` is, or would be inserted, in entries ordered by id. */
function findById(ordered: readonly SearchEntry[], id: string): number {
  let low = 0;
  let high = ordered.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (ordered[middle].record.id < id) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * Clears the store and puts every record, a chunk at a time: the next chunk is handed over
 * while the transaction works through the current one. A record that cannot be stored aborts
 * the whole transaction, so the store keeps its old content.
 */
function writeAll(tx: IDBTransaction, records: readonly CacheRecord[], done: Promise<void>): Promise<void> {
  let failure: unknown = null;
  const store = tx.objectStore('notes');
  let next = 0;
  const handOver = () => {
    try {
      const end = Math.min(records.length, next + REBUILD_CHUNK);
      const middle = next + Math.floor((end - next) / 2);
      for (; next < end; next++) {
        const request = store.put(records[next]);
        if (next === middle && end < records.length) request.onsuccess = handOver;
      }
    } catch (error) {
      failure = error;
      tx.abort();
    }
  };
  store.clear();
  handOver();
  return done.catch((error: unknown) => {
    throw failure ?? error;
  });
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
    note: toNoteMeta(record),
    title: record.title.toLowerCase(),
    text: record.plaintext.toLowerCase(),
    tags: record.tags.map((tag) => String(tag).toLowerCase()),
    slot: -1,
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
