import type { ConflictResolution, ConflictSection } from '../conflicts/conflictText';
import type { SyncPersistedData } from '../../state/persistedDocuments';
import type { PersistEnv } from '../../state/withPersistence';
import type { ChangedFile, CommitEntry } from './gitOutput';
import type { GitRunner, GitStatus } from './gitRepository';

/** What the sync needs of an open GitHub vault's adapter. */
export interface GitHubSyncAdapter {
  flush(): Promise<void>;
  readonly pendingChangeCount: number;
  readonly syncing: boolean;
  readonly currentBranch: string;
  getFileHistory(path: string, page?: number, perPage?: number): Promise<{ sha: string; message: string; date: string; author: string }[]>;
}

/** What the sync store reaches; tests pass their own. */
export interface SyncEnvironment {
  runGit: GitRunner;
  isDesktop: () => boolean;
  /** The open GitHub vault's adapter, or null. */
  githubAdapter: () => GitHubSyncAdapter | null;
  /** Whole text files by absolute path. */
  readText: (path: string) => Promise<string>;
  writeText: (path: string, text: string) => Promise<void>;
  /** Reloads the note list and the folder list (files may have changed under them). */
  reloadLists: () => Promise<void>;
  /** Writes edits still waiting for their autosave, so that a commit holds them. */
  flushPendingSaves: () => Promise<void>;
  persist?: PersistEnv;
}

export type WholeFileChoice = 'ours' | 'theirs' | 'delete';

export interface ConflictedFile {
  /** Relative to the vault. */
  path: string;
  sections: ConflictSection[];
  /** The file's text with its markers as read. */
  rawContent: string;
  allResolved: boolean;
  /**
   * A conflict without usable markers (deleted on one side, a binary file, markers git could not
   * write or that are incomplete): resolved by keeping one whole version or deleting the file.
   */
  wholeFile?: { reason: string; hasOurs: boolean; hasTheirs: boolean; choice: WholeFileChoice | null };
}

/** How an operation ended; a success toast is shown only for "done". */
export type SyncOutcome = 'done' | 'failed' | 'conflict' | 'skipped';

export interface SyncData extends SyncPersistedData {
  status: GitStatus;
  isAvailable: boolean;
  isSyncing: boolean;
  changedFiles: ChangedFile[];
  commits: CommitEntry[];
  branch: string;
  ahead: number;
  behind: number;
  hasRemote: boolean;
  hasUpstream: boolean;
  /** The working copy that encloses the vault folder, when it is not a repository of its own. */
  enclosingRepo: string | null;
  /** A GitHub vault is shown (its panel differs). */
  isGitHub: boolean;
  lastError: string | null;
  /**
   * The last operation failed: its error stays shown through later refreshes (a sync's as the
   * "error" status) until an operation succeeds.
   */
  failure: 'sync' | 'other' | null;
  conflictedFiles: ConflictedFile[];
  isResolving: boolean;
}

export interface SyncActions {
  refresh: (vaultPath: string) => Promise<void>;
  syncNow: (vaultPath: string, message?: string) => Promise<SyncOutcome>;
  commitOnly: (vaultPath: string, message: string) => Promise<SyncOutcome>;
  pushOnly: (vaultPath: string) => Promise<SyncOutcome>;
  pullOnly: (vaultPath: string) => Promise<SyncOutcome>;
  setAutoSyncEnabled: (enabled: boolean) => void;
  loadConflicts: (vaultPath: string) => Promise<void>;
  resolveSection: (path: string, sectionId: string, resolution: ConflictResolution, manualContent?: string) => void;
  chooseWholeFile: (path: string, choice: WholeFileChoice) => void;
  applyResolution: (vaultPath: string, path: string) => Promise<SyncOutcome>;
  applyAllResolutions: (vaultPath: string) => Promise<SyncOutcome>;
  abortMerge: (vaultPath: string) => Promise<SyncOutcome>;
}

export type SyncState = SyncData & SyncActions;
