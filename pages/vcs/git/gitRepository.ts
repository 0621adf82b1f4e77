// The git operations of a vault folder, each one `git` run through the given runner.
import type { ProcessResult } from '../../bridge/gitRunner';
import {
  LOG_FORMAT,
  parseAheadBehind,
  parseLog,
  parseNulList,
  parsePorcelainStatus,
  parseUnmergedStages,
  type ChangedFile,
  type CommitEntry,
} from './gitOutput';

/** Runs git with `args` in the folder `cwd`; the page's runner on the desktop, a stand-in in tests. */
export type GitRunner = (args: string[], cwd: string) => Promise<ProcessResult>;

export type GitStatus =
  | 'synced'
  | 'uncommitted'
  | 'ahead'
  | 'behind'
  | 'syncing'
  | 'conflict'
  | 'error'
  | 'no-repo'
  | 'no-remote'
  | 'disabled';

export interface RepositorySnapshot {
  isRepo: boolean;
  /** When the folder lies inside another working copy: that working copy's top folder. */
  enclosingRepo: string | null;
  branch: string;
  changedFiles: ChangedFile[];
  hasRemote: boolean;
  /** The branch tracks a remote branch (pull and push know where to go). */
  hasUpstream: boolean;
  ahead: number;
  behind: number;
  commits: CommitEntry[];
  isMerging: boolean;
}

export const NOT_OWN_REPOSITORY = (top: string) =>
  `This folder is inside another git repository (${top}). Sync works only when the vault folder is the top of its own repository.`;

/** The absolute path of a vault-relative file. */
export function joinVaultFile(vaultPath: string, path: string): string {
  return `${vaultPath.replace(/\/+$/, '')}/${path}`;
}

/** git's error output as the panel shows it, or `fallback` when git printed none. */
export function gitErrorMessage(result: ProcessResult, fallback: string): string {
  const text = result.stderr.trim() || (result.success ? '' : result.stdout.trim());
  const lock = /Unable to create '([^']*index\.lock)'/.exec(text);
  if (lock) {
    return `Another git process is using this repository (${lock[1]} exists). If no git command is running, delete that file and try again.`;
  }
  return text || fallback;
}

export function gitRepository(run: GitRunner, vaultPath: string) {
  const git = (...args: string[]) => run(args, vaultPath);
  return {
    /**
     * Whether the folder is a working copy, and of its own: git searches upward, so a vault
     * inside a larger working copy (a home folder under git) would otherwise commit all of it.
     */
    async place(): Promise<{ isRepo: boolean; enclosingRepo: string | null }> {
      const result = await git('rev-parse', '--is-inside-work-tree', '--show-prefix', '--show-toplevel');
      const [inside = '', prefix = '', top = ''] = result.stdout.split('\n');
      if (!result.success || inside.trim() !== 'true') return { isRepo: false, enclosingRepo: null };
      if (prefix.trim() !== '') return { isRepo: false, enclosingRepo: top.trim() || null };
      return { isRepo: true, enclosingRepo: null };
    },
    async currentBranch(): Promise<string> {
      const result = await git('rev-parse', '--abbrev-ref', 'HEAD');
      return result.success ? result.stdout.trim() : '';
    },
    async changedFiles(): Promise<ChangedFile[]> {
      const result = await git('status', '--porcelain', '-uall', '-z');
      if (!result.success) throw new Error(gitErrorMessage(result, 'Failed to read the working-tree status'));
      return parsePorcelainStatus(result.stdout);
    },
    async aheadBehind(): Promise<{ ahead: number; behind: number }> {
      const result = await git('rev-list', '--left-right', '--count', 'HEAD...@{upstream}');
      return result.success ? parseAheadBehind(result.stdout) : { ahead: 0, behind: 0 };
    },
    async hasRemote(): Promise<boolean> {
      const result = await git('remote');
      return result.success && result.stdout.trim() !== '';
    },
    async hasUpstream(): Promise<boolean> {
      return (await git('rev-parse', '--abbrev-ref', '--symbolic-full-name', '@{upstream}')).success;
    },
    async recentCommits(count = 20): Promise<CommitEntry[]> {
      const result = await git('log', `--max-count=${count}`, `--format=${LOG_FORMAT}`);
      return result.success ? parseLog(result.stdout) : [];
    },
    async conflictedPaths(): Promise<string[]> {
      const result = await git('diff', '--name-only', '--diff-filter=U', '-z');
      return result.success ? parseNulList(result.stdout) : [];
    },
    async unmergedStages(): Promise<Map<string, Set<number>>> {
      const result = await git('ls-files', '-u', '-z');
      return result.success ? parseUnmergedStages(result.stdout) : new Map();
    },
    async isMerging(): Promise<boolean> {
      return (await git('rev-parse', '--verify', '--quiet', 'MERGE_HEAD')).success;
    },
    stageAll: () => git('add', '-A'),
    commit: (message: string) => git('commit', '-m', message),
    pull: () => git('pull', '--no-rebase'),
    push: () => git('push'),
    abortMerge: () => git('merge', '--abort'),
    stagePath: (path: string) => git('add', '--', path),
    removePath: (path: string) => git('rm', '-q', '-f', '--', path),
    checkoutSide: (side: 'ours' | 'theirs', path: string) => git('checkout', `--${side}`, '--', path),
    concludeMerge: () => git('commit', '--no-edit'),
  };
}

export type GitRepository = ReturnType<typeof gitRepository>;

/** Reads the working copy; the independent reads run at once. */
export async function readSnapshot(repo: GitRepository): Promise<RepositorySnapshot> {
  const place = await repo.place();
  if (!place.isRepo) {
    return {
      isRepo: false,
      enclosingRepo: place.enclosingRepo,
      branch: '',
      changedFiles: [],
      hasRemote: false,
      hasUpstream: false,
      ahead: 0,
      behind: 0,
      commits: [],
      isMerging: false,
    };
  }
  const [branch, changedFiles, hasRemote, commits, isMerging] = await Promise.all([
    repo.currentBranch(),
    repo.changedFiles(),
    repo.hasRemote(),
    repo.recentCommits(20),
    repo.isMerging(),
  ]);
  const [counts, hasUpstream] = hasRemote
    ? await Promise.all([repo.aheadBehind(), repo.hasUpstream()])
    : [{ ahead: 0, behind: 0 }, false];
  return { isRepo: true, enclosingRepo: null, branch, changedFiles, hasRemote, hasUpstream, ...counts, commits, isMerging };
}

/**
 * The status of a local folder; the first rule that matches wins. A conflict comes before the
 * switched-off schedule: with auto-sync off a merge in progress must still be seen and resolved.
 */
export function deriveStatus(snapshot: RepositorySnapshot, autoSyncEnabled: boolean): GitStatus {
  if (!snapshot.isRepo) return 'no-repo';
  if (snapshot.isMerging || snapshot.changedFiles.some((file) => file.status === 'conflicted')) return 'conflict';
  if (!autoSyncEnabled) return 'disabled';
  // A branch that tracks no remote branch cannot be pulled or pushed: as good as no remote.
  if (!snapshot.hasRemote || !snapshot.hasUpstream) return 'no-remote';
  if (snapshot.changedFiles.length > 0) return 'uncommitted';
  if (snapshot.ahead > 0) return 'ahead';
  if (snapshot.behind > 0) return 'behind';
  return 'synced';
}

/** "Update 1 file", "Update 3 files". */
export function defaultCommitMessage(count: number): string {
  return `Update ${count} ${count === 1 ? 'file' : 'files'}`;
}
