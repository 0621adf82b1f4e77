import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

export const CACHE_DB_NAME = 'scrivlo-cache';
const CACHE_DB_VERSION = 1;

/** One note of the open vault as the search cache stores it. */
export interface CacheRecord {
  id: string;
  title: string;
  folderPath: string | null;
  tags: string[];
  isPinned: boolean;
  isArchived: boolean;
  isLocked?: boolean;
  createdAt: string;
  updatedAt: string;
  preview: string;
  plaintext: string;
  filePath: string;
}

export interface CacheSchema extends DBSchema {
  notes: {
    key: string;
    value: CacheRecord;
    indexes: { folderPath: string; title: string };
  };
}

export type CacheDatabase = IDBPDatabase<CacheSchema>;

// One connection for the whole page, opened on first use.
let connection: Promise<CacheDatabase> | null = null;

export function openCacheDatabase(): Promise<CacheDatabase> {
  if (connection) return connection;
  if (typeof indexedDB === 'undefined') {
    return Promise.reject(new Error('IndexedDB is not available in this browser; search cannot be used.'));
  }
  const opening = openDB<CacheSchema>(CACHE_DB_NAME, CACHE_DB_VERSION, {
    upgrade(db) {
      if (!db.objectStoreNames.contains('notes')) {
        const store = db.createObjectStore('notes', { keyPath: 'id' });
        store.createIndex('folderPath', 'folderPath');
        store.createIndex('title', 'title');
      }
    },
    // Another page wants to upgrade or delete the database: let it, and reconnect next time.
    blocking() {
      void opening.then((db) => db.close());
      if (connection === opening) connection = null;
    },
    terminated() {
      if (connection === opening) connection = null;
    },
  });
  connection = opening;
  opening.catch(() => {
    if (connection === opening) connection = null;
  });
  return opening;
}

/** Closes the shared connection (tests, or before deleting the database). */
export async function closeCacheDatabase(): Promise<void> {
  const current = connection;
  connection = null;
  if (current) (await current.catch(() => null))?.close();
}
