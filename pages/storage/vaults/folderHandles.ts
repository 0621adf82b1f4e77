// The folders picked for browser vaults, kept across visits. A directory handle of the File
// System Access API can be stored in IndexedDB (not in local storage); the browser still asks
// whether access is granted each time it is used again.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

export const FOLDER_HANDLES_DB_NAME = 'scrivlo-folders';
const DB_VERSION = 1;

interface FolderHandlesSchema extends DBSchema {
  handles: { key: string; value: FileSystemDirectoryHandle };
}

/** Where the folder handle of each vault entry is kept, by vault id. */
export interface FolderHandleStore {
  get(vaultId: string): Promise<FileSystemDirectoryHandle | null>;
  put(vaultId: string, handle: FileSystemDirectoryHandle): Promise<void>;
  delete(vaultId: string): Promise<void>;
}

let connection: Promise<IDBPDatabase<FolderHandlesSchema>> | null = null;

function database(): Promise<IDBPDatabase<FolderHandlesSchema>> {
  if (typeof indexedDB === 'undefined') return Promise.reject(new Error('IndexedDB is not available in this browser.'));
  const opening = (connection ??= openDB<FolderHandlesSchema>(FOLDER_HANDLES_DB_NAME, DB_VERSION, {
    upgrade(db) {
      if (!db.objectStoreNames.contains('handles')) db.createObjectStore('handles');
    },
    blocking() {
      void opening.then((db) => db.close());
      connection = null;
    },
    terminated() {
      connection = null;
    },
  }));
  opening.catch(() => {
    if (connection === opening) connection = null;
  });
  return opening;
}

/**
 * The handles in IndexedDB, mirrored in memory: a folder picked in this page is still found when
 * the database cannot be written (a private window may refuse it).
 */
export function createFolderHandleStore(): FolderHandleStore {
  const memory = new Map<string, FileSystemDirectoryHandle | null>();
  return {
    async get(vaultId) {
      if (memory.has(vaultId)) return memory.get(vaultId) ?? null;
      try {
        return (await (await database()).get('handles', vaultId)) ?? null;
      } catch (error) {
        console.error('Failed to read the kept vault folder:', error);
        return null;
      }
    },
    async put(vaultId, handle) {
      memory.set(vaultId, handle);
      try {
        await (await database()).put('handles', handle, vaultId);
      } catch (error) {
        console.error('Failed to keep the vault folder:', error);
      }
    },
    async delete(vaultId) {
      memory.set(vaultId, null);
      try {
        await (await database()).delete('handles', vaultId);
      } catch (error) {
        console.error('Failed to forget the vault folder:', error);
      }
    },
  };
}

/** The page's one store of folder handles. */
export const folderHandles: FolderHandleStore = createFolderHandleStore();
