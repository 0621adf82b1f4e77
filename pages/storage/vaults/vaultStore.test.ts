import { describe, expect, it, vi } from 'vitest';
import { memoryStorage, storedDocument } from '../../state/testSupport';
import { createVaultStore, selectActiveVault } from './vaultStore';

const doc = (state: object, version = 0) => JSON.stringify({ state, version });

function registry(items: Record<string, string> = {}) {
  const storage = memoryStorage(items);
  const forgotten: string[] = [];
  const folderHandles = { get: async () => null, put: async () => {}, delete: async (id: string) => void forgotten.push(id) };
  const store = createVaultStore({ storage: () => storage, secrets: null, folderHandles });
  return { store, storage, forgotten, state: () => store.getState() };
}

describe('registry operations', () => {
  it('adds without activating, and activates only known ids', () => {
    const { state } = registry();
    const a = state().addVault({ name: 'A', storageType: 'filesystem', vaultPath: '/notes/a' });
    const b = state().addVault({ name: 'B', storageType: 'github', githubRepo: { owner: 'me', name: 'b' } });
    expect(state().activeVaultId).toBeNull();
    expect(state().vaults.map((v) => v.name)).toEqual(['A', 'B']);
    state().setActiveVault('unknown');
    expect(state().activeVaultId).toBeNull();
    state().setActiveVault(b);
    expect(selectActiveVault(state())?.id).toBe(b);
    expect(a).not.toBe(b);
  });

  it.each([
    ['the active vault: the first remaining becomes active', 'B', ['A', 'C'], 'A'],
    ['another vault: the active one stays', 'A', ['B', 'C'], 'B'],
  ])('removing %s, and forgetting only its folder', (_name, removed, remaining, active) => {
    const { state, forgotten } = registry();
    const ids = Object.fromEntries(['A', 'B', 'C'].map((name) => [name, state().addVault({ name, storageType: 'filesystem', vaultPath: `/${name}` })]));
    state().setActiveVault(ids.B);
    state().removeVault(ids[removed]);
    expect(state().vaults.map((v) => v.name)).toEqual(remaining);
    expect(state().activeVaultId).toBe(ids[active]);
    expect(forgotten).toEqual([ids[removed]]);
  });

  it('has no active vault after removing the last one', () => {
    const { state } = registry();
    const id = state().addVault({ name: 'A', storageType: 'filesystem', vaultPath: '/a' });
    state().setActiveVault(id);
    state().removeVault(id);
    expect(state()).toMatchObject({ vaults: [], activeVaultId: null });
  });

  it('persists every change as the shared document and restores it', () => {
    const { state, storage } = registry();
    const id = state().addVault({ name: 'A', storageType: 'filesystem', vaultPath: '/a' });
    state().setActiveVault(id);
    state().renameVault(id, 'Archive');
    expect(storedDocument(storage, 'scrivlo-vaults')).toEqual({
      state: { vaults: [{ id, name: 'Archive', storageType: 'filesystem', vaultPath: '/a' }], activeVaultId: id, _migrated: false },
      version: 0,
    });
    const again = createVaultStore({ storage: () => storage, secrets: null });
    expect(again.persist.hasHydrated()).toBe(true);
    expect(selectActiveVault(again.getState())?.name).toBe('Archive');
  });
});

describe('one-time import from the older settings', () => {
  const completed = { hasCompletedOnboarding: true };

  it.each([
    [
      'a local vault with its name and path',
      { ...completed, storageType: 'filesystem', vaultName: 'Journal', vaultPath: '/home/me/journal' },
      undefined,
      { name: 'Journal', storageType: 'filesystem', vaultPath: '/home/me/journal' },
    ],
    ['a local vault without a name', { ...completed, vaultPath: '/home/me/notes' }, undefined, { name: 'My Notes', storageType: 'filesystem', vaultPath: '/home/me/notes' }],
    [
      'a GitHub vault named after its repository',
      { ...completed, storageType: 'github' },
      { selectedRepo: { owner: 'ada', name: 'notes' }, selectedBranch: 'work' },
      { name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' }, githubBranch: 'work' },
    ],
    [
      'a GitHub vault keeping the settings name, branch main by default',
      { ...completed, storageType: 'github', vaultName: 'Brain' },
      { selectedRepo: { owner: 'ada', name: 'notes' } },
      { name: 'Brain', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' }, githubBranch: 'main' },
    ],
  ])('imports %s as the one active entry', (_name, settings, github, expected) => {
    const items: Record<string, string> = { 'scrivlo-settings': doc(settings, 3) };
    if (github) items['scrivlo-github'] = doc(github);
    const { state, storage } = registry(items);
    state().runImport();
    expect(state().vaults).toEqual([{ id: expect.any(String), ...expected }]);
    expect(state().activeVaultId).toBe(state().vaults[0].id);
    expect(storedDocument(storage, 'scrivlo-vaults')?.state._migrated).toBe(true);
  });

  it.each([
    ['no settings at all', {}],
    ['settings without completed onboarding', { 'scrivlo-settings': doc({ vaultPath: '/x' }, 3) }],
  ])('imports nothing from %s and tries again next time', (_name, items) => {
    const { state } = registry(items);
    state().runImport();
    expect(state()).toMatchObject({ vaults: [], _migrated: false });
  });

  it('marks the import done and adds nothing when the settings cannot be parsed', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { state } = registry({ 'scrivlo-settings': '{not json' });
    state().runImport();
    expect(state()).toMatchObject({ vaults: [], _migrated: true });
    warn.mockRestore();
  });

  it('does not import again once done, but renames GitHub entries still called My Notes', () => {
    const github = { id: 'g', name: 'My Notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' } };
    const local = { id: 'l', name: 'My Notes', storageType: 'filesystem', vaultPath: '/n' };
    const { state } = registry({
      'scrivlo-vaults': doc({ vaults: [github, local], activeVaultId: 'l', _migrated: false }),
      'scrivlo-settings': doc({ hasCompletedOnboarding: true, vaultPath: '/old' }, 3),
    });
    state().runImport();
    expect(state().vaults.map((v) => v.name)).toEqual(['ada/notes', 'My Notes']);
    expect(state()).toMatchObject({ activeVaultId: 'l', _migrated: true });
  });
});
