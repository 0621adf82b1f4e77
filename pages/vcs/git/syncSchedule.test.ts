import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { create } from 'zustand';
import type { Vault } from '../../state/persistedDocuments';
import { GITHUB_REFRESH_MS, startSyncSchedule } from './syncSchedule';
import { SYNC_DEFAULTS } from './syncStore';
import type { SyncState } from './syncTypes';

const LOCAL: Vault = { id: 'v1', name: 'Notes', storageType: 'filesystem', vaultPath: '/notes' };
const GITHUB: Vault = { id: 'v2', name: 'Repo', storageType: 'github', githubRepo: { owner: 'o', name: 'r' } };

function setup(vault: Vault | null = LOCAL) {
  const store = create<SyncState>()(() => ({
    ...SYNC_DEFAULTS,
    autoSyncEnabled: true,
    autoCommitIntervalMs: 300_000,
    autoPullIntervalMs: 600_000,
    status: 'synced',
    hasUpstream: true,
    refresh: vi.fn(async () => undefined),
    syncNow: vi.fn(async () => 'done' as const),
    pullOnly: vi.fn(async () => 'done' as const),
  }) as unknown as SyncState);
  const vaults = create(() => ({ vault }));
  const target = new EventTarget();
  const stop = startSyncSchedule({
    store,
    activeVault: () => vaults.getState().vault,
    subscribeVault: (listener) => vaults.subscribe(listener),
    isDesktop: () => true,
    target: target as unknown as Window,
  });
  const calls = () => {
    const s = store.getState();
    return { refresh: vi.mocked(s.refresh).mock.calls, sync: vi.mocked(s.syncNow).mock.calls, pull: vi.mocked(s.pullOnly).mock.calls };
  };
  return { store, vaults, target, stop, calls };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the sync schedule', () => {
  it('refreshes at once, syncs every 5 minutes, pulls every 10 and on focus', () => {
    const { target, calls, stop } = setup();
    expect(calls().refresh).toEqual([['/notes']]);
    vi.advanceTimersByTime(299_999);
    expect(calls().sync).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(calls().sync).toEqual([['/notes']]);
    vi.advanceTimersByTime(300_000);
    expect(calls().sync).toHaveLength(2);
    expect(calls().pull).toEqual([['/notes']]);
    target.dispatchEvent(new Event('focus'));
    expect(calls().pull).toHaveLength(2);
    stop();
    vi.advanceTimersByTime(3_600_000);
    target.dispatchEvent(new Event('focus'));
    expect(calls().sync).toHaveLength(2);
    expect(calls().pull).toHaveLength(2);
  });

  it.each<[string, Partial<SyncState>]>([
    ['in conflict', { status: 'conflict' }],
    ['while syncing', { status: 'syncing' }],
    ['with auto-sync off', { autoSyncEnabled: false }],
  ])('does nothing %s, deciding when a timer fires', (_name, patch) => {
    const { store, target, calls } = setup();
    store.setState(patch);
    vi.advanceTimersByTime(600_000);
    target.dispatchEvent(new Event('focus'));
    expect(calls().sync).toEqual([]);
    expect(calls().pull).toEqual([]);
  });

  it('keeps syncing but skips pulls when the branch tracks nothing', () => {
    const { store, target, calls } = setup();
    store.setState({ hasUpstream: false });
    vi.advanceTimersByTime(600_000);
    target.dispatchEvent(new Event('focus'));
    expect(calls().sync).toHaveLength(2);
    expect(calls().pull).toEqual([]);
  });

  it('re-arms when an interval or the vault changes', () => {
    const { store, vaults, calls } = setup();
    vi.advanceTimersByTime(200_000);
    store.setState({ autoCommitIntervalMs: 60_000 });
    vi.advanceTimersByTime(60_000);
    expect(calls().sync).toEqual([['/notes']]);
    vaults.setState({ vault: { ...LOCAL, id: 'v3', vaultPath: '/other' } });
    expect(calls().refresh.at(-1)).toEqual(['/other']);
    vi.advanceTimersByTime(60_000);
    expect(calls().sync.at(-1)).toEqual(['/other']);
  });

  it('re-reads a GitHub vault every 10 seconds and never runs git', () => {
    const { calls } = setup(GITHUB);
    expect(calls().refresh).toEqual([['']]);
    vi.advanceTimersByTime(GITHUB_REFRESH_MS * 3);
    expect(calls().refresh).toHaveLength(4);
    vi.advanceTimersByTime(600_000);
    expect(calls().sync).toEqual([]);
    expect(calls().pull).toEqual([]);
  });
});
