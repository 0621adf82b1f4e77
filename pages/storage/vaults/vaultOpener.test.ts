import { describe, expect, it, vi } from 'vitest';
import type { Vault } from '../../state/persistedDocuments';
import { FolderAccessError, VaultOpener, type OpenerDeps } from './vaultOpener';

const LOCAL: Vault = { id: 'local', name: 'Notes', storageType: 'filesystem', vaultPath: '/home/me/notes' };
const OTHER: Vault = { id: 'other', name: 'Work', storageType: 'filesystem', vaultPath: '/home/me/work' };
const GITHUB: Vault = { id: 'gh', name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' } };

interface Deferred {
  resolve(): void;
  reject(error: unknown): void;
}

/** Entry points whose openings finish when the test says so, recording every call. */
function fakeDeps() {
  const pending: Deferred[] = [];
  let open = false;
  const calls: string[] = [];
  const wait = (label: string, onProgress: Parameters<OpenerDeps['initializeStorage']>[1]) => {
    calls.push(label);
    onProgress({ done: 1, total: 3 });
    return new Promise<void>((resolve, reject) =>
      pending.push({
        resolve: () => {
          open = true;
          resolve();
        },
        reject,
      }),
    );
  };
  const deps: OpenerDeps = {
    initializeStorage: vi.fn((path, onProgress) => wait(`local ${path}`, onProgress)),
    initializeGitHubStorage: vi.fn((token, owner, repo, branch, onProgress) => wait(`github ${token} ${owner}/${repo}@${branch}`, onProgress)),
    resetStorage: vi.fn(() => {
      open = false;
      calls.push('reset');
    }),
    isStorageInitialized: () => open,
    clearLists: vi.fn(() => calls.push('clear')),
    loadLists: vi.fn(async () => {
      calls.push('load lists');
    }),
  };
  return { deps, pending, calls };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('opening the active vault', () => {
  it('shows loading with progress, then ready, and loads the lists', async () => {
    const { deps, pending, calls } = fakeDeps();
    const opener = new VaultOpener(deps);
    expect(opener.getState()).toMatchObject({ isReady: false, isLoading: false });
    opener.request(LOCAL, null);
    expect(opener.getState()).toMatchObject({ isLoading: true, isReady: false, storageType: 'filesystem', progress: { done: 1, total: 3 } });
    pending[0].resolve();
    await settle();
    expect(opener.getState()).toMatchObject({ isLoading: false, isReady: true, error: null, progress: null });
    expect(calls).toEqual(['reset', 'clear', 'local /home/me/notes', 'load lists']);
  });

  it('opens a GitHub vault with the token, on branch main when none is set', async () => {
    const { deps, calls } = fakeDeps();
    new VaultOpener(deps).request(GITHUB, 'ghp_token');
    expect(calls).toContain('github ghp_token ada/notes@main');
  });

  it.each([
    ['a GitHub vault without a token', GITHUB, null, 'GitHub token or repository not configured'],
    ['a GitHub vault without a repository', { ...GITHUB, githubRepo: undefined }, 'ghp_token', 'GitHub token or repository not configured'],
    ['a local vault without a path', { ...LOCAL, vaultPath: undefined }, null, 'Vault path not configured'],
  ])('fails for %s', async (_name, vault, token, message) => {
    const { deps } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(vault as Vault, token);
    await settle();
    expect(opener.getState()).toMatchObject({ isLoading: false, isReady: false, error: message });
    expect(deps.initializeStorage).not.toHaveBeenCalled();
    expect(deps.initializeGitHubStorage).not.toHaveBeenCalled();
  });

  it.each([
    ['the error message', new Error('Vault folder not found: /home/me/notes'), 'Vault folder not found: /home/me/notes', false],
    ['the fallback for an error without message', new Error(''), 'Failed to initialize vault', false],
    ['the fallback for a thrown non-error', undefined, 'Failed to initialize vault', false],
    ['lost folder access', new FolderAccessError('notes'), 'Scrivlo no longer has access to the folder "notes". Choose it again to continue.', true],
  ])('reports %s when opening fails', async (_name, error, message, needsFolderAccess) => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(LOCAL, null);
    pending[0].reject(error);
    await settle();
    expect(opener.getState()).toMatchObject({ isLoading: false, isReady: false, error: message, needsFolderAccess });
    expect(deps.loadLists).not.toHaveBeenCalled();
  });
});

describe('cancellation and re-opening', () => {
  it.each([
    ['succeeds', (d: Deferred) => d.resolve()],
    ['fails', (d: Deferred) => d.reject(new Error('Permission denied'))],
  ])('ignores an earlier opening that %s after a newer choice', async (_name, finish) => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(LOCAL, null);
    opener.request(OTHER, null);
    finish(pending[0]);
    await settle();
    expect(opener.getState()).toMatchObject({ isLoading: true, isReady: false, error: null });
    pending[1].resolve();
    await settle();
    expect(opener.getState()).toMatchObject({ isReady: true, error: null });
    expect(deps.loadLists).toHaveBeenCalledTimes(1);
  });

  it('ignores the result once the page is left', async () => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(LOCAL, null);
    opener.cancel();
    pending[0].resolve();
    await settle();
    expect(opener.getState().isReady).toBe(false);
    expect(deps.loadLists).not.toHaveBeenCalled();
  });

  it.each([
    ['renaming the open vault', { ...LOCAL, name: 'Renamed' }, null],
    ['a new token', LOCAL, 'ghp_new'],
    ['choosing the open vault again', LOCAL, null],
  ])('does not re-open on %s', async (_name, vault, token) => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(LOCAL, null);
    pending[0].resolve();
    await settle();
    opener.request(vault, token);
    expect(deps.resetStorage).toHaveBeenCalledTimes(1);
    expect(opener.getState()).toMatchObject({ isReady: true, isLoading: false });
  });

  it('does not re-open a GitHub vault when its token changes', async () => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(GITHUB, 'ghp_old');
    pending[0].resolve();
    await settle();
    opener.request(GITHUB, 'ghp_new');
    expect(deps.initializeGitHubStorage).toHaveBeenCalledTimes(1);
  });

  it('re-opens a vault whose storage was reset elsewhere, and on retry', async () => {
    const { deps, pending } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(LOCAL, null);
    pending[0].resolve();
    await settle();
    deps.resetStorage();
    opener.request(LOCAL, null);
    expect(deps.initializeStorage).toHaveBeenCalledTimes(2);
    pending[1].reject(new Error('Permission denied'));
    await settle();
    opener.retry();
    expect(deps.initializeStorage).toHaveBeenCalledTimes(3);
    expect(opener.getState()).toMatchObject({ isLoading: true, error: null });
  });

  it('opens nothing without an active vault and keeps waiting', async () => {
    const { deps } = fakeDeps();
    const opener = new VaultOpener(deps);
    opener.request(null, null);
    await settle();
    expect(opener.getState()).toMatchObject({ isReady: false, isLoading: false, error: null });
    expect(deps.resetStorage).not.toHaveBeenCalled();
  });
});
