import { create, type StoreApi } from 'zustand';
import { SYNC_DOCUMENT } from '../../state/persistedDocuments';
import { withPersistence } from '../../state/withPersistence';
import { conflictActions } from '../conflicts/conflictActions';
import { hasConflictMarkers } from '../conflicts/conflictText';
import type { ChangedFile } from './gitOutput';
import {
  NOT_OWN_REPOSITORY,
  defaultCommitMessage,
  deriveStatus,
  gitErrorMessage,
  gitRepository,
  joinVaultFile,
  readSnapshot,
  type GitRepository,
  type GitStatus,
} from './gitRepository';
import type { SyncData, SyncEnvironment, SyncOutcome, SyncState } from './syncTypes';

export const SYNC_DEFAULTS: Omit<SyncData, keyof typeof SYNC_DOCUMENT.defaults> = {
  status: 'no-repo',
  isAvailable: false,
  isSyncing: false,
  changedFiles: [],
  commits: [],
  branch: '',
  ahead: 0,
  behind: 0,
  hasRemote: false,
  hasUpstream: false,
  enclosingRepo: null,
  isGitHub: false,
  lastError: null,
  failure: null,
  conflictedFiles: [],
  isResolving: false,
};

const messageOf = (error: unknown, fallback: string): string =>
  error instanceof Error && error.message ? error.message : typeof error === 'string' && error ? error : fallback;

const isNothingToCommit = (result: { stdout: string; stderr: string }) =>
  /nothing to commit|nothing added to commit/.test(`${result.stderr}\n${result.stdout}`);

class GitFailure extends Error {}

type Operation = 'sync' | 'commit' | 'push' | 'pull';

export function createSyncStore(env: SyncEnvironment) {
  let refreshSeq = 0;

  const store = create<SyncState>()((set, get) => {
    type Set = StoreApi<SyncState>['setState'];
    const setState: Set = set;

    /** The status a refresh may show: a running sync and a failed one stay visible. */
    const shownStatus = (derived: GitStatus): GitStatus => {
      const s = get();
      if (s.isSyncing && s.status === 'syncing') return 'syncing';
      if (derived === 'no-repo' || derived === 'conflict') return derived;
      return s.failure === 'sync' ? 'error' : derived;
    };

    const ownRepository = async (vaultPath: string): Promise<GitRepository> => {
      const repo = gitRepository(env.runGit, vaultPath);
      const place = await repo.place();
      if (place.enclosingRepo) throw new GitFailure(NOT_OWN_REPOSITORY(place.enclosingRepo));
      return repo;
    };

    const check = (result: { success: boolean; stdout: string; stderr: string }, fallback: string) => {
      if (!result.success) throw new GitFailure(gitErrorMessage({ ...result, code: 1 }, fallback));
    };

    /** Paths whose text still holds conflict markers: committing them would publish the markers. */
    const filesWithMarkers = async (vaultPath: string, files: ChangedFile[]): Promise<string[]> => {
      const found: string[] = [];
      for (const file of files) {
        if (file.status === 'deleted') continue;
        const text = await env.readText(joinVaultFile(vaultPath, file.path)).catch(() => null);
        if (text !== null && !text.includes('\0') && hasConflictMarkers(text)) found.push(file.path);
      }
      return found;
    };

    /** Stages everything and commits when anything changed; "nothing to commit" is no failure. */
    const stageAndCommit = async (repo: GitRepository, vaultPath: string, message: string | undefined, fallback: string) => {
      await env.flushPendingSaves();
      check(await repo.stageAll(), fallback);
      const changed = await repo.changedFiles();
      if (changed.length === 0) return;
      const marked = await filesWithMarkers(vaultPath, changed);
      if (marked.length > 0) {
        const names = marked.length > 3 ? `${marked.slice(0, 3).join(', ')} and ${marked.length - 3} more` : marked.join(', ');
        throw new GitFailure(`Conflict markers remain in ${names}. Resolve them before committing.`);
      }
      // Counted now, not at the last refresh: the message names what this commit holds.
      const commit = await repo.commit(message ?? defaultCommitMessage(changed.length));
      if (!commit.success && !isNothingToCommit(commit)) check(commit, fallback);
    };

    const succeeded = async (vaultPath: string, reload: boolean): Promise<SyncOutcome> => {
      set({ isSyncing: false, failure: null, lastError: null });
      if (reload) await env.reloadLists().catch((error) => console.error('Failed to reload lists after sync:', error));
      await get().refresh(vaultPath);
      return 'done';
    };

    const conflicted = async (vaultPath: string): Promise<SyncOutcome> => {
      set({ status: 'conflict', isSyncing: false, failure: null, lastError: null });
      await get().loadConflicts(vaultPath);
      return 'conflict';
    };

    let running: { operation: Operation; finished: Promise<SyncOutcome> } | null = null;

    /**
     * Runs one operation at a time; a failure keeps its message (and, for a sync, the status).
     * The same operation asked for while it runs is skipped; another one waits its turn, so a press
     * that lands during an automatic pull is not lost. If the one it waited for stopped in a merge,
     * it does not run: staging then would mark the conflicted files as resolved, markers and all.
     */
    const guarded = async (operation: Operation, fallback: string, work: () => Promise<SyncOutcome>): Promise<SyncOutcome> => {
      while (running) {
        if (running.operation === operation) return 'skipped';
        if ((await running.finished) === 'conflict') return 'skipped';
      }
      const kind = operation === 'sync' ? 'sync' : 'other';
      set(kind === 'sync' ? { isSyncing: true, status: 'syncing' } : { isSyncing: true });
      const finished = work().catch((error: unknown): SyncOutcome => {
        const message = error instanceof GitFailure ? error.message || fallback : messageOf(error, fallback);
        set({ isSyncing: false, lastError: message, failure: kind, ...(kind === 'sync' ? { status: 'error' as const } : {}) });
        return 'failed';
      });
      running = { operation, finished };
      try {
        return await finished;
      } finally {
        if (running?.finished === finished) running = null;
      }
    };

    const pullStep = async (repo: GitRepository, vaultPath: string, fallback: string): Promise<SyncOutcome | null> => {
      const pull = await repo.pull();
      if (pull.success) return null;
      if (await repo.isMerging()) return conflicted(vaultPath);
      throw new GitFailure(gitErrorMessage(pull, fallback));
    };

    return {
      ...SYNC_DOCUMENT.defaults,
      ...SYNC_DEFAULTS,

      refresh: async (vaultPath) => {
        const mine = ++refreshSeq;
        const apply = (patch: Partial<SyncData>) => {
          if (mine === refreshSeq) setState(patch);
        };
        try {
          const adapter = env.githubAdapter();
          if (adapter) {
            const derived: GitStatus = adapter.syncing ? 'syncing' : adapter.pendingChangeCount > 0 ? 'uncommitted' : 'synced';
            const history = await adapter.getFileHistory('', 1, 20).catch(() => []);
            apply({
              isAvailable: true,
              isGitHub: true,
              status: shownStatus(derived),
              branch: adapter.currentBranch,
              commits: history.map((c) => ({ sha: c.sha, shortSha: c.sha.slice(0, 7), message: c.message, author: c.author, date: c.date })),
              changedFiles: [],
              ahead: 0,
              behind: 0,
              hasRemote: true,
              hasUpstream: true,
              enclosingRepo: null,
              lastError: get().failure ? get().lastError : null,
            });
            return;
          }
          if (!env.isDesktop()) {
            apply({ isAvailable: false, isGitHub: false, status: 'disabled' });
            return;
          }
          setState({ isAvailable: true, isGitHub: false });
          const snapshot = await readSnapshot(gitRepository(env.runGit, vaultPath));
          apply({
            status: shownStatus(deriveStatus(snapshot, get().autoSyncEnabled)),
            branch: snapshot.branch,
            changedFiles: snapshot.changedFiles,
            commits: snapshot.commits,
            ahead: snapshot.ahead,
            behind: snapshot.behind,
            hasRemote: snapshot.hasRemote,
            hasUpstream: snapshot.hasUpstream,
            enclosingRepo: snapshot.enclosingRepo,
            lastError: get().failure ? get().lastError : null,
          });
        } catch (error) {
          apply({ status: 'error', lastError: messageOf(error, 'Unknown error') });
        }
      },

      syncNow: (vaultPath, message) =>
        guarded('sync', 'Sync failed', async () => {
          const adapter = env.githubAdapter();
          if (adapter) {
            await adapter.flush();
            return succeeded('', false);
          }
          const repo = await ownRepository(vaultPath);
          await stageAndCommit(repo, vaultPath, message, 'Sync failed');
          // Without a remote, or a branch that tracks none, there is nothing to pull or push.
          if (!(await repo.hasRemote()) || !(await repo.hasUpstream())) return succeeded(vaultPath, false);
          const conflict = await pullStep(repo, vaultPath, 'Sync failed');
          if (conflict) return conflict;
          check(await repo.push(), 'Sync failed');
          return succeeded(vaultPath, true);
        }),

      commitOnly: (vaultPath, message) =>
        guarded('commit', 'Commit failed', async () => {
          const repo = await ownRepository(vaultPath);
          await stageAndCommit(repo, vaultPath, message, 'Commit failed');
          return succeeded(vaultPath, false);
        }),

      pushOnly: (vaultPath) =>
        guarded('push', 'Push failed', async () => {
          const repo = await ownRepository(vaultPath);
          check(await repo.push(), 'Push failed');
          return succeeded(vaultPath, false);
        }),

      pullOnly: (vaultPath) =>
        guarded('pull', 'Pull failed', async () => {
          const repo = await ownRepository(vaultPath);
          await env.flushPendingSaves();
          const conflict = await pullStep(repo, vaultPath, 'Pull failed');
          return conflict ?? succeeded(vaultPath, true);
        }),

      setAutoSyncEnabled: (enabled) => set({ autoSyncEnabled: enabled }),

      ...conflictActions(env, get, set),
    };
  });
  return withPersistence(store, SYNC_DOCUMENT, env.persist);
}

export type SyncStore = ReturnType<typeof createSyncStore>;
