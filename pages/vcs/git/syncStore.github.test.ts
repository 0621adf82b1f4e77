import { describe, expect, it, vi } from 'vitest';
import { createSyncStore } from './syncStore';
import { testSyncEnvironment } from './testing/gitFixture';
import type { GitHubSyncAdapter } from './syncTypes';

function fakeAdapter(overrides: Partial<GitHubSyncAdapter> = {}) {
  const adapter = {
    pendingChangeCount: 0,
    syncing: false,
    currentBranch: 'main',
    flush: vi.fn(async () => {
      adapter.pendingChangeCount = 0;
    }),
    getFileHistory: vi.fn(async () => [{ sha: 'abcdef0123456789', message: 'Update note.md via Scrivlo', date: '2025-01-10T12:00:00Z', author: 'octo' }]),
    ...overrides,
  };
  return adapter;
}

describe('the sync store over a GitHub vault', () => {
  const runGit = vi.fn(async () => {
    throw new Error('git must not run for a GitHub vault');
  });

  it.each<[string, Partial<GitHubSyncAdapter>, string]>([
    ['nothing pending', {}, 'synced'],
    ['pending writes', { pendingChangeCount: 2 }, 'uncommitted'],
    ['a flush running', { pendingChangeCount: 2, syncing: true }, 'syncing'],
  ])('refresh with %s', async (_name, fields, status) => {
    const adapter = fakeAdapter(fields);
    const store = createSyncStore(testSyncEnvironment(runGit, { githubAdapter: () => adapter, isDesktop: () => false }));
    await store.getState().refresh('');
    expect(store.getState()).toMatchObject({ status, isAvailable: true, isGitHub: true, branch: 'main', changedFiles: [], ahead: 0, behind: 0 });
    expect(store.getState().commits).toEqual([
      { sha: 'abcdef0123456789', shortSha: 'abcdef0', message: 'Update note.md via Scrivlo', author: 'octo', date: '2025-01-10T12:00:00Z' },
    ]);
    expect(adapter.getFileHistory).toHaveBeenCalledWith('', 1, 20);
  });

  it('shows no commits when the history cannot be read', async () => {
    const adapter = fakeAdapter({ getFileHistory: vi.fn(async () => Promise.reject(new Error('offline'))) });
    const store = createSyncStore(testSyncEnvironment(runGit, { githubAdapter: () => adapter }));
    await store.getState().refresh('');
    expect(store.getState()).toMatchObject({ status: 'synced', commits: [], lastError: null });
  });

  it('flushes on sync, and keeps a failed flush as the error', async () => {
    const adapter = fakeAdapter({ pendingChangeCount: 1 });
    const store = createSyncStore(testSyncEnvironment(runGit, { githubAdapter: () => adapter }));
    expect(await store.getState().syncNow('')).toBe('done');
    expect(adapter.flush).toHaveBeenCalledTimes(1);
    expect(store.getState()).toMatchObject({ status: 'synced', isSyncing: false });

    vi.mocked(adapter.flush).mockRejectedValueOnce(new Error('GitHub rate limit reached'));
    expect(await store.getState().syncNow('')).toBe('failed');
    expect(store.getState()).toMatchObject({ status: 'error', lastError: 'GitHub rate limit reached' });
    await store.getState().refresh('');
    expect(store.getState()).toMatchObject({ status: 'error', lastError: 'GitHub rate limit reached' });
    vi.mocked(adapter.flush).mockRejectedValueOnce({});
    await store.getState().syncNow('');
    expect(store.getState().lastError).toBe('Sync failed');
  });

  it('is unavailable for a local folder in a browser', async () => {
    const store = createSyncStore(testSyncEnvironment(runGit, { isDesktop: () => false }));
    await store.getState().refresh('/notes');
    expect(store.getState()).toMatchObject({ isAvailable: false, status: 'disabled' });
    expect(runGit).not.toHaveBeenCalled();
  });
});
