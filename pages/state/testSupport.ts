/** Test helpers: an in-memory Storage that records every write. */
export interface RecordingStorage extends Storage {
  writes: { key: string; value: string }[];
}

export function memoryStorage(initial: Record<string, string> = {}): RecordingStorage {
  const items = new Map(Object.entries(initial));
  const writes: { key: string; value: string }[] = [];
  return {
    writes,
    get length() {
      return items.size;
    },
    key: (i) => [...items.keys()][i] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      writes.push({ key, value });
      items.set(key, String(value));
    },
    removeItem: (key) => {
      items.delete(key);
    },
    clear: () => items.clear(),
  };
}

/** The parsed document stored under a key. */
export function storedDocument(storage: Storage, key: string): { state: Record<string, unknown>; version: number } | null {
  const text = storage.getItem(key);
  return text === null ? null : JSON.parse(text);
}
