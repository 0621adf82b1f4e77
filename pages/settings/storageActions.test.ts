import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../tests/support/fakeGitHub';
import { useGitHubStore } from '../state/githubStore';
import { useSettingsStore } from '../state/settingsStore';
import { getGitHubAdapter, initializeGitHubStorage, isStorageInitialized, resetStorage } from '../storage/activeStorage';
import { resetVaultStores } from '../storage/vaults/testing/dom';
import { selectActiveVault, useVaultStore } from '../storage/vaults/vaultStore';
import { chooseGitHubRepository, chooseLocalFolder, disconnectGitHub, syncNow, type StorageActionDeps } from './storageActions';

/** Records what the stores held when the open vault was closed. */
function recordingDeps() {
  const seen: { activeVaultId: string | null; token: string | null }[] = [];
  const deps: StorageActionDeps = {
    closeStorage: vi.fn(async () => {
      seen.push({ activeVaultId: useVaultStore.getState().activeVaultId, token: useGitHubStore.getState().token });
    }),
    keepPickedFolder: vi.fn(async () => {}),
  };
  return { deps, seen };
}

const active = () => selectActiveVault(useVaultStore.getState());

beforeEach(resetVaultStores);

describe('choosing a vault in the storage settings', () => {
  it('"Change Vault" makes the folder the active entry of the vault list and still fills the older fields', async () => {
    const first = useVaultStore.getState().addVault({ name: 'old', storageType: 'filesystem', vaultPath: '/home/me/old' });
    useVaultStore.getState().setActiveVault(first);
    const { deps, seen } = recordingDeps();

    await chooseLocalFolder('/home/me/notes', deps);

    expect(seen).toEqual([{ activeVaultId: first, token: null }]);
    expect(active()).toMatchObject({ name: 'notes', storageType: 'filesystem', vaultPath: '/home/me/notes' });
    expect(deps.keepPickedFolder).toHaveBeenCalledWith(active()!.id, '/home/me/notes');
    expect(useSettingsStore.getState()).toMatchObject({ vaultPath: '/home/me/notes', vaultName: '/home/me/notes', storageType: 'filesystem' });
    // What a reload reads back: the list, not only the older fields.
    const stored = JSON.parse(localStorage.getItem('scrivlo-vaults')!);
    expect(stored.state.activeVaultId).toBe(active()!.id);

    // Choosing a folder that is already in the list selects its entry instead of adding another.
    await chooseLocalFolder('/home/me/old', deps);
    expect(useVaultStore.getState().vaults).toHaveLength(2);
    expect(active()!.id).toBe(first);
  });

  it('"Use This Repository" selects or adds the repository with its branch ("main" when blank)', async () => {
    const { deps } = recordingDeps();
    await chooseGitHubRepository({ owner: 'ada', name: 'notes' }, '  ', deps);
    expect(active()).toMatchObject({ name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' }, githubBranch: 'main' });
    expect(useSettingsStore.getState()).toMatchObject({ storageType: 'github', vaultPath: 'ada/notes', vaultName: 'ada/notes', hasCompletedOnboarding: true });
    expect(useGitHubStore.getState()).toMatchObject({ selectedRepo: { owner: 'ada', name: 'notes' }, selectedBranch: 'main' });

    await chooseGitHubRepository({ owner: 'ada', name: 'notes' }, 'drafts', deps);
    await chooseGitHubRepository({ owner: 'ada', name: 'notes' }, 'main', deps);
    expect(useVaultStore.getState().vaults.map((v) => v.githubBranch)).toEqual(['main', 'drafts']);
    expect(active()!.githubBranch).toBe('main');
  });

  it('"Disconnect" closes a GitHub vault while the token is still there, then falls back to a local vault', async () => {
    const local = useVaultStore.getState().addVault({ name: 'notes', storageType: 'filesystem', vaultPath: '/home/me/notes' });
    const remote = useVaultStore.getState().addVault({ name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' } });
    useVaultStore.getState().setActiveVault(remote);
    useGitHubStore.setState({ token: 'ghp_x', username: 'ada' });
    useSettingsStore.getState().setStorageType('github');
    const { deps, seen } = recordingDeps();

    await disconnectGitHub(deps);

    expect(seen).toEqual([{ activeVaultId: remote, token: 'ghp_x' }]);
    expect(useGitHubStore.getState()).toMatchObject({ token: null, username: null });
    expect(useSettingsStore.getState().storageType).toBe('filesystem');
    expect(active()!.id).toBe(local);
  });

  it('"Disconnect" with a local vault open leaves the vault alone', async () => {
    const local = useVaultStore.getState().addVault({ name: 'notes', storageType: 'filesystem', vaultPath: '/home/me/notes' });
    useVaultStore.getState().setActiveVault(local);
    useGitHubStore.setState({ token: 'ghp_x' });
    const { deps } = recordingDeps();
    await disconnectGitHub(deps);
    expect(deps.closeStorage).not.toHaveBeenCalled();
    expect(useGitHubStore.getState().token).toBeNull();
  });
});

describe('leaving an open GitHub vault', () => {
  let github: FakeGitHub;

  beforeEach(async () => {
    github = await startFakeGitHub({ tokens: ['ghp_good'], login: 'ada' });
    await github.addRepo({ name: 'notes', autoInit: true }).ready;
    useGitHubStore.setState({ token: 'ghp_good', apiBaseUrl: github.url });
    await initializeGitHubStorage('ghp_good', 'ada', 'notes', 'main', { adapter: { baseUrl: github.url } });
  });

  afterEach(async () => {
    await resetStorage();
    await github.close();
  });

  it('"Use This Repository" commits an edit still waiting for its batch before the vault closes', async () => {
    await getGitHubAdapter()!.writeFile('Ideas.md', '# Ideas\n\nWritten just now');
    expect(await github.readFile('notes', 'Ideas.md')).toBeNull();

    await chooseGitHubRepository({ owner: 'ada', name: 'other' }, '');

    expect(isStorageInitialized()).toBe(false);
    expect(await github.readFile('notes', 'Ideas.md')).toBe('# Ideas\n\nWritten just now');
  }, 30_000);

  it('"Sync Now" commits waiting edits before it reads the vault again', async () => {
    await getGitHubAdapter()!.writeFile('Plan.md', '# Plan\n');
    await syncNow();
    expect(await github.readFile('notes', 'Plan.md')).toBe('# Plan\n');
    expect(getGitHubAdapter()!.pendingChangeCount).toBe(0);
  }, 30_000);
});
