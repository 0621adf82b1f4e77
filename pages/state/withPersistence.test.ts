import { afterEach, describe, expect, it, vi } from 'vitest';
import { create } from 'zustand';
import { nullable, oneOf, readBoolean, readString } from './fieldReaders';
import { NO_MIGRATION_ERROR, withPersistence, type PersistedDocument } from './withPersistence';
import { memoryStorage, storedDocument } from './testSupport';
import { SYNC_DOCUMENT, VAULTS_DOCUMENT } from './persistedDocuments';

interface Prefs {
  mode: 'a' | 'b';
  label: string | null;
  enabled: boolean;
}

const PREFS: PersistedDocument<Prefs> = {
  key: 'scrivlo-test',
  version: 0,
  defaults: { mode: 'a', label: null, enabled: true },
  readers: { mode: oneOf('a', 'b'), label: nullable(readString), enabled: readBoolean },
};

function createPrefs(storage: Storage | null, doc: PersistedDocument<Prefs> = PREFS) {
  const store = create<Prefs & { transient: number; setMode: (m: 'a' | 'b') => void }>()((set) => ({
    ...doc.defaults,
    transient: 0,
    setMode: (mode) => set({ mode }),
  }));
  return withPersistence(store, doc, { storage: () => storage, secrets: null });
}

afterEach(() => vi.restoreAllMocks());

describe('withPersistence', () => {
  it('writes the whole document as {state, version} after a change, without page-only fields', () => {
    const storage = memoryStorage();
    const store = createPrefs(storage);
    expect(storage.writes).toHaveLength(0);
    store.getState().setMode('b');
    expect(JSON.parse(storage.writes[0].value)).toEqual({
      state: { mode: 'b', label: null, enabled: true },
      version: 0,
    });
    store.setState({ transient: 5 });
    expect(storage.writes).toHaveLength(1);
  });

  it('merges a stored document over the defaults, dropping unknown fields and unusable values', () => {
    const storage = memoryStorage({
      'scrivlo-test': JSON.stringify({ state: { mode: 'b', enabled: 'yes', extra: 1 }, version: 0 }),
    });
    const store = createPrefs(storage);
    expect(store.getState()).toMatchObject({ mode: 'b', label: null, enabled: true });
    expect(store.getState()).not.toHaveProperty('extra');
    expect(store.persist.hasHydrated()).toBe(true);
    expect(storage.writes).toHaveLength(0);
  });

  it.each([
    ['invalid JSON', '{"state": {'],
    ['a JSON array', '[1, 2]'],
    ['a state that is not an object', '{"state": "b", "version": 0}'],
    ['a version that is not a number', '{"state": {"mode": "b"}, "version": "0"}'],
    ['null', 'null'],
  ])('treats %s as absent: defaults, finished loading, overwritten at the next change', (_name, text) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const storage = memoryStorage({ 'scrivlo-test': text });
    const store = createPrefs(storage);
    expect(store.getState()).toMatchObject(PREFS.defaults);
    expect(store.persist.hasHydrated()).toBe(true);
    store.getState().setMode('b');
    expect(storedDocument(storage, 'scrivlo-test')).toEqual({ state: { ...PREFS.defaults, mode: 'b' }, version: 0 });
  });

  it('keeps the defaults and logs the fixed error when another version has no migration', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const storage = memoryStorage({ 'scrivlo-test': JSON.stringify({ state: { mode: 'b' }, version: 2 }) });
    const store = createPrefs(storage);
    expect(error).toHaveBeenCalledWith(NO_MIGRATION_ERROR);
    expect(store.getState().mode).toBe('a');
    expect(store.persist.hasHydrated()).toBe(true);
  });

  it('migrates another version, writes it back at once, and survives a failing migration', () => {
    const old = memoryStorage({ 'scrivlo-test': JSON.stringify({ state: { old: 'b' }, version: 1 }) });
    const migrated = createPrefs(old, { ...PREFS, version: 2, migrate: (s) => ({ mode: s.old }) });
    expect(migrated.getState().mode).toBe('b');
    expect(storedDocument(old, 'scrivlo-test')).toEqual({ state: { mode: 'b', label: null, enabled: true }, version: 2 });

    vi.spyOn(console, 'error').mockImplementation(() => {});
    const storage = memoryStorage({ 'scrivlo-test': JSON.stringify({ state: { mode: 'b' }, version: 1 }) });
    const failing = createPrefs(storage, {
      ...PREFS,
      version: 2,
      migrate: () => {
        throw new Error('bad');
      },
    });
    expect(failing.getState().mode).toBe('a');
    expect(failing.persist.hasHydrated()).toBe(true);
  });

  it('works without local storage when reading it throws, warning at each change', async () => {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const store = withPersistence(
      create<Prefs>()(() => ({ ...PREFS.defaults })),
      PREFS,
      { secrets: null },
    );
    expect(store.persist.hasHydrated()).toBe(true);
    await expect(store.persist.whenHydrated()).resolves.toBeUndefined();
    warn.mockClear();
    store.setState({ mode: 'b' });
    store.setState({ enabled: false });
    expect(store.getState()).toMatchObject({ mode: 'b', enabled: false });
    expect(warn).toHaveBeenCalledTimes(2);
  });

  it('does not throw when writing fails (storage full)', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const storage = memoryStorage();
    storage.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    const store = createPrefs(storage);
    expect(() => store.getState().setMode('b')).not.toThrow();
    expect(store.getState().mode).toBe('b');
    expect(error).toHaveBeenCalledWith('Failed to save "scrivlo-test":', expect.any(DOMException));
  });
});

describe('persisted documents of the other stores', () => {
  it('keeps the good vault entries of a registry that holds a broken one', () => {
    const storage = memoryStorage({
      'scrivlo-vaults': JSON.stringify({
        state: {
          vaults: [
            { id: '1', name: 'Notes', storageType: 'filesystem', vaultPath: '/home/me/notes' },
            { id: '2', name: 42, storageType: 'filesystem' },
            { id: '3', name: 'o/r', storageType: 'github', githubRepo: { owner: 'o', name: 'r' } },
          ],
          activeVaultId: '3',
          _migrated: true,
        },
        version: 0,
      }),
    });
    const store = withPersistence(create(() => ({ ...VAULTS_DOCUMENT.defaults })), VAULTS_DOCUMENT, {
      storage: () => storage,
      secrets: null,
    });
    expect(store.getState().vaults.map((v) => v.id)).toEqual(['1', '3']);
    expect(store.getState()).toMatchObject({ activeVaultId: '3', _migrated: true });
  });

  it('keeps the default sync intervals instead of a stored zero', () => {
    const storage = memoryStorage({
      'scrivlo-sync': JSON.stringify({ state: { autoSyncEnabled: false, autoCommitIntervalMs: 0 }, version: 0 }),
    });
    const store = withPersistence(create(() => ({ ...SYNC_DOCUMENT.defaults })), SYNC_DOCUMENT, {
      storage: () => storage,
      secrets: null,
    });
    expect(store.getState()).toEqual({ autoSyncEnabled: false, autoCommitIntervalMs: 300_000, autoPullIntervalMs: 600_000 });
  });
});
