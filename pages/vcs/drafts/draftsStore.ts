// Draft branches of the open GitHub vault: which exist, which one the vault is open on, and the
// operations that create, switch, publish and discard them. The logic lives in the plain
// functions this store calls; the store keeps the state and the flags.
import { create } from 'zustand';
import { statusOf } from '../github/githubClient';
import type { DraftBranch } from '../github/repositoryQueries';
import { computeConflictSet, type GitHubConflict, type Resolution } from './conflictSet';
import { draftDisplayName, isDraftBranch } from './draftNames';
import type { DraftRequests } from './draftRequests';
import { writeMergeCommit } from './mergeCommit';

export interface DraftsEnv {
  /** Requests for the open GitHub vault's repository, or null when none is open. */
  requests(): DraftRequests | null;
  /** The branch the open adapter actually edits, or null. */
  openBranch(): string | null;
  /** The branch in the vault's registry entry, if any. */
  configuredBranch(): string | null;
  /** Saves the open note and commits the adapter's queue; fails when something could not be committed. */
  flushAll(): Promise<void>;
  switchBranch(branch: string): Promise<void>;
}

export interface DraftsData {
  drafts: DraftBranch[];
  activeDraft: DraftBranch | null;
  isSwitching: boolean;
  githubConflict: GitHubConflict | null;
  isCreatingMergeCommit: boolean;
  /** The branch drafts start from and are published into; null until known. */
  baseBranch: string | null;
}

export interface DraftsActions {
  loadDrafts(): Promise<void>;
  createDraft(name: string): Promise<void>;
  switchToDraft(branchName: string): Promise<void>;
  switchToMain(): Promise<void>;
  /** Ends normally with `githubConflict` set when GitHub cannot merge by itself. */
  publishDraft(branchName: string): Promise<void>;
  discardDraft(branchName: string): Promise<void>;
  resolveGitHubConflictFile(path: string, resolution: Resolution, manualContent?: string): void;
  applyGitHubResolutions(): Promise<void>;
  cancelGitHubConflict(): void;
  /** Forgets everything (another vault was opened). */
  reset(): void;
}

export type DraftsState = DraftsData & DraftsActions;

const INITIAL: DraftsData = { drafts: [], activeDraft: null, isSwitching: false, githubConflict: null, isCreatingMergeCommit: false, baseBranch: null };

function requireRequests(env: DraftsEnv): DraftRequests {
  const requests = env.requests();
  if (!requests) throw new Error('GitHub not configured');
  return requests;
}

export function createDraftsStore(env: DraftsEnv) {
  return create<DraftsState>()((set, get) => {
    /** Its configured branch, else the repository's default; the open branch when it is not a draft. */
    const baseBranch = async (): Promise<string> => {
      const known = get().baseBranch;
      if (known) return known;
      const open = env.openBranch();
      const configured = env.configuredBranch();
      let base: string;
      if (open && !isDraftBranch(open)) base = open;
      else if (configured && !isDraftBranch(configured)) base = configured;
      else base = await requireRequests(env).defaultBranch();
      set({ baseBranch: base });
      return base;
    };

    const listDrafts = async (): Promise<DraftBranch[]> => {
      const drafts = await requireRequests(env).listDrafts();
      set({ drafts });
      return drafts;
    };

    /** Runs a branch operation under `isSwitching`; a failure is logged under `label` and passed on. */
    const switching = async (label: string | null, work: () => Promise<void>) => {
      set({ isSwitching: true });
      try {
        await work();
      } catch (error) {
        if (label) console.error(label, error instanceof Error ? error.message : error);
        throw error;
      } finally {
        set({ isSwitching: false });
      }
    };

    return {
      ...INITIAL,

      loadDrafts: async () => {
        if (!env.requests()) return;
        try {
          if (!env.openBranch() || !isDraftBranch(env.openBranch() ?? '')) set({ baseBranch: null });
          await baseBranch();
          const drafts = await listDrafts();
          const open = env.openBranch();
          // The branch the adapter has open, not a remembered choice: edits go there.
          let activeDraft = drafts.find((d) => d.name === open) ?? null;
          if (!activeDraft && open && isDraftBranch(open)) activeDraft = { name: open, displayName: draftDisplayName(open), sha: '' };
          set({ activeDraft });
        } catch (error) {
          console.error('Failed to load drafts:', error instanceof Error ? error.message : error);
        }
      },

      createDraft: (name) =>
        switching('Failed to create draft:', async () => {
          const requests = requireRequests(env);
          const base = await baseBranch();
          // Edits still waiting belong to the branch they were made on, before the draft starts.
          await env.flushAll();
          const draft = await requests.createDraft(name, base);
          await env.switchBranch(draft.name);
          const drafts = await listDrafts();
          set({ activeDraft: drafts.find((d) => d.name === draft.name) ?? draft });
        }),

      switchToDraft: (branchName) =>
        switching('Failed to switch draft:', async () => {
          await env.switchBranch(branchName);
          const drafts = await listDrafts().catch(() => get().drafts);
          set({ activeDraft: drafts.find((d) => d.name === branchName) ?? null });
        }),

      switchToMain: () =>
        switching('Failed to switch to main:', async () => {
          await env.switchBranch(await baseBranch());
          set({ activeDraft: null });
        }),

      publishDraft: (branchName) =>
        switching(null, async () => {
          const requests = requireRequests(env);
          const base = await baseBranch();
          await env.flushAll();
          try {
            await requests.merge(branchName, base);
          } catch (error) {
            if (statusOf(error) !== 409) throw error;
            // GitHub cannot merge by itself: the user chooses; the vault stays on the draft.
            set({ githubConflict: await computeConflictSet(requests, branchName, base) });
            return;
          }
          await env.switchBranch(base);
          await requireRequests(env).deleteBranch(branchName);
          set({ activeDraft: null });
          await listDrafts();
        }),

      discardDraft: (branchName) =>
        switching(null, async () => {
          await env.switchBranch(await baseBranch());
          set({ activeDraft: null });
          await requireRequests(env).deleteBranch(branchName);
          await listDrafts();
        }),

      resolveGitHubConflictFile: (path, resolution, manualContent) => {
        const conflict = get().githubConflict;
        if (!conflict) return;
        const conflictedFiles = conflict.conflictedFiles.map((f) =>
          f.path === path ? { ...f, resolution, manualContent: resolution === 'manual' ? (manualContent ?? null) : null } : f,
        );
        set({ githubConflict: { ...conflict, conflictedFiles } });
      },

      applyGitHubResolutions: async () => {
        const conflict = get().githubConflict;
        if (!conflict) return;
        set({ isCreatingMergeCommit: true });
        try {
          await writeMergeCommit(requireRequests(env), conflict);
          // Main holds the merge now: whatever follows, this conflict set is done.
          set({ githubConflict: null });
          await env.switchBranch(conflict.baseBranch);
          set({ activeDraft: null });
          await requireRequests(env).deleteBranch(conflict.draftBranch);
          await listDrafts();
        } finally {
          set({ isCreatingMergeCommit: false });
        }
      },

      cancelGitHubConflict: () => set({ githubConflict: null }),

      reset: () => set(INITIAL),
    };
  });
}
