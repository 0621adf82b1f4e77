// Writes of a GitHub vault not yet committed, kept in IndexedDB per repository and branch, so
// that a closed page or a crash loses nothing: the next opening of that vault replays them.
import { openDB, type IDBPDatabase } from 'idb';

const DB_NAME = 'scrivlo-github-pending';

/** A pending change: new text, null for a deletion, or "__blob__:{sha}" for a binary file. */
export type PendingContent = string | null;

export interface PendingRecord {
  /** Paths in the order they were first queued. */
  changes: [string, PendingContent][];
  /** Shas of the files as last read, for telling a remote edit from our own at replay. */
  baseShas: Record<string, string>;
}

export interface PendingStore {
  load(key: string): Promise<PendingRecord | null>;
  save(key: string, record: PendingRecord): Promise<void>;
}

let database: Promise<IDBPDatabase> | null = null;

function open(): Promise<IDBPDatabase> {
  database ??= openDB(DB_NAME, 1, {
    upgrade(db) {
      db.createObjectStore('pending');
    },
  }).catch((error: unknown) => {
    database = null;
    throw error;
  });
  return database;
}

export const indexedDbPendingStore: PendingStore = {
  async load(key) {
    return ((await (await open()).get('pending', key)) as PendingRecord | undefined) ?? null;
  },
  async save(key, record) {
    const db = await open();
    if (record.changes.length === 0) await db.delete('pending', key);
    else await db.put('pending', record, key);
  },
};

/** For tests and pages without IndexedDB: kept for the life of the page only. */
export function memoryPendingStore(): PendingStore & { records: Map<string, PendingRecord> } {
  const records = new Map<string, PendingRecord>();
  return {
    records,
    async load(key) {
      const record = records.get(key);
      return record ? structuredClone(record) : null;
    },
    async save(key, record) {
      if (record.changes.length === 0) records.delete(key);
      else records.set(key, structuredClone(record));
    },
  };
}

export const pendingKey = (owner: string, repo: string, branch: string) => `${owner}/${repo}@${branch}`;
