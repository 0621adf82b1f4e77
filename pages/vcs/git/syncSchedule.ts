import type { Vault } from '../../state/persistedDocuments';
import type { SyncState } from './syncTypes';

export const GITHUB_REFRESH_MS = 10_000;

export interface SyncScheduleDeps {
  store: { getState: () => SyncState; subscribe: (listener: (state: SyncState, prev: SyncState) => void) => () => void };
  activeVault: () => Vault | null;
  subscribeVault: (listener: () => void) => () => void;
  isDesktop: () => boolean;
  /** Where focus events come from; the page's window by default. */
  target?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
}

type Plan =
  | { kind: 'none' }
  | { kind: 'github' }
  | { kind: 'local'; vaultPath: string; auto: boolean; commitMs: number; pullMs: number };

function planFor(deps: SyncScheduleDeps): Plan {
  const vault = deps.activeVault();
  if (!vault) return { kind: 'none' };
  if (vault.storageType === 'github') return { kind: 'github' };
  if (!deps.isDesktop() || !vault.vaultPath) return { kind: 'none' };
  const { autoSyncEnabled, autoCommitIntervalMs, autoPullIntervalMs } = deps.store.getState();
  return { kind: 'local', vaultPath: vault.vaultPath, auto: autoSyncEnabled, commitMs: autoCommitIntervalMs, pullMs: autoPullIntervalMs };
}

const samePlan = (a: Plan, b: Plan) => JSON.stringify(a) === JSON.stringify(b);

/**
 * Keeps the active vault in sync while the main screen is shown: a GitHub vault's state is
 * re-read every 10 s; a local folder syncs and pulls on its intervals and pulls when the window
 * gains focus. Re-armed when the vault, the switch or an interval changes; returns the stop.
 */
export function startSyncSchedule(deps: SyncScheduleDeps): () => void {
  const target = deps.target ?? window;
  let plan: Plan = { kind: 'none' };
  let refreshedPath: string | null = null;
  let disarm: () => void = () => undefined;

  /** Checked when a timer fires, not when it was armed. */
  const mayRun = (vaultPath: string, pull: boolean): boolean => {
    const vault = deps.activeVault();
    const state = deps.store.getState();
    if (!vault || vault.storageType !== 'filesystem' || vault.vaultPath !== vaultPath) return false;
    if (!state.autoSyncEnabled || state.status === 'conflict' || state.status === 'syncing') return false;
    // Without a tracked branch a pull can only fail; the panel says why.
    return !pull || state.hasUpstream;
  };

  const arm = (next: Plan): (() => void) => {
    const store = deps.store.getState();
    if (next.kind === 'github') {
      refreshedPath = null;
      void store.refresh('');
      const timer = setInterval(() => void deps.store.getState().refresh(''), GITHUB_REFRESH_MS);
      return () => clearInterval(timer);
    }
    if (next.kind !== 'local') {
      refreshedPath = null;
      return () => undefined;
    }
    const { vaultPath } = next;
    if (refreshedPath !== vaultPath || next.auto !== (plan.kind === 'local' && plan.auto)) void store.refresh(vaultPath);
    refreshedPath = vaultPath;
    if (!next.auto) return () => undefined;
    const sync = setInterval(() => {
      if (mayRun(vaultPath, false)) void deps.store.getState().syncNow(vaultPath);
    }, next.commitMs);
    const pull = () => {
      if (mayRun(vaultPath, true)) void deps.store.getState().pullOnly(vaultPath);
    };
    const pullTimer = setInterval(pull, next.pullMs);
    target.addEventListener('focus', pull);
    return () => {
      clearInterval(sync);
      clearInterval(pullTimer);
      target.removeEventListener('focus', pull);
    };
  };

  const update = () => {
    const next = planFor(deps);
    if (samePlan(next, plan)) return;
    disarm();
    disarm = arm(next);
    plan = next;
  };

  update();
  const unsubscribeVault = deps.subscribeVault(update);
  const unsubscribeStore = deps.store.subscribe((state, prev) => {
    if (
      state.autoSyncEnabled !== prev.autoSyncEnabled ||
      state.autoCommitIntervalMs !== prev.autoCommitIntervalMs ||
      state.autoPullIntervalMs !== prev.autoPullIntervalMs
    ) {
      update();
    }
  });
  return () => {
    unsubscribeVault();
    unsubscribeStore();
    disarm();
    plan = { kind: 'none' };
  };
}
