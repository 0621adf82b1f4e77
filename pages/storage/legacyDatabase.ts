/**
 * The IndexedDB database "scrivlo" of older versions, which kept notes in the browser. It is
 * only counted (to tell whether old data exists) and deleted on request.
 */
export const LEGACY_DB_NAME = 'scrivlo';

/** Number of notes in the legacy database; 0 when it does not exist. Never creates it. */
export function countLegacyNotes(): Promise<number> {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined') {
      resolve(0);
      return;
    }
    let existed = true;
    const request = indexedDB.open(LEGACY_DB_NAME);
    // Opening a database that does not exist would create it: abort that instead.
    request.onupgradeneeded = () => {
      existed = false;
      request.transaction?.abort();
    };
    request.onerror = (event) => {
      if (!existed) {
        event.preventDefault();
        resolve(0);
      } else {
        reject(request.error ?? new Error('Could not open the old notes database'));
      }
    };
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('notes')) {
        db.close();
        resolve(0);
        return;
      }
      const counting = db.transaction('notes', 'readonly').objectStore('notes').count();
      counting.onsuccess = () => {
        db.close();
        resolve(counting.result);
      };
      counting.onerror = () => {
        db.close();
        reject(counting.error ?? new Error('Could not count the old notes'));
      };
    };
  });
}

/** Deletes the legacy database. A deletion blocked by another open page counts as done. */
export function deleteLegacyDatabase(): Promise<void> {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined') {
      resolve();
      return;
    }
    const request = indexedDB.deleteDatabase(LEGACY_DB_NAME);
    request.onsuccess = () => resolve();
    request.onblocked = () => resolve();
    request.onerror = () => reject(request.error ?? new Error('Could not delete the old notes database'));
  });
}
