// Resolving the conflicts a pull left: the sync store's conflict actions.
import type { StoreApi } from 'zustand';
import { gitErrorMessage, gitRepository, joinVaultFile } from '../git/gitRepository';
import type { ConflictedFile, SyncActions, SyncEnvironment, SyncState } from '../git/syncTypes';
import { ConflictMarkerError, parseConflictSections, rebuildResolved } from './conflictText';

type ConflictActionNames = 'loadConflicts' | 'resolveSection' | 'chooseWholeFile' | 'applyResolution' | 'applyAllResolutions' | 'abortMerge';

const messageOf = (error: unknown, fallback: string): string => (error instanceof Error && error.message ? error.message : fallback);

/** Why a conflicted path is resolved as a whole, or null when its markers can be resolved one by one. */
function wholeFileReason(hasOurs: boolean, hasTheirs: boolean, text: string | null): string | null {
  if (!hasOurs && !hasTheirs) return 'Deleted in both versions.';
  if (!hasOurs) return 'Deleted here, changed in the incoming version.';
  if (!hasTheirs) return 'Changed here, deleted in the incoming version.';
  if (text === null) return 'The file could not be read.';
  if (text.includes('\0')) return 'A binary file: keep one version.';
  return null;
}

async function readConflictedFile(
  env: SyncEnvironment,
  vaultPath: string,
  path: string,
  stages: Set<number>,
): Promise<ConflictedFile> {
  const hasOurs = stages.has(2);
  const hasTheirs = stages.has(3);
  const text = await env.readText(joinVaultFile(vaultPath, path)).catch(() => null);
  let reason = wholeFileReason(hasOurs, hasTheirs, text);
  if (reason === null && text !== null) {
    try {
      const sections = parseConflictSections(text);
      if (sections.length > 0) return { path, sections, rawContent: text, allResolved: false };
      reason = 'git marked no differences in this file.';
    } catch (error) {
      if (!(error instanceof ConflictMarkerError)) throw error;
      reason = `Its conflict markers are incomplete: ${error.message}`;
    }
  }
  return { path, sections: [], rawContent: text ?? '', allResolved: false, wholeFile: { reason: reason ?? '', hasOurs, hasTheirs, choice: null } };
}

export function conflictActions(
  env: SyncEnvironment,
  get: () => SyncState,
  set: StoreApi<SyncState>['setState'],
): Pick<SyncActions, ConflictActionNames> {
  const updateFile = (path: string, change: (file: ConflictedFile) => ConflictedFile) =>
    set({ conflictedFiles: get().conflictedFiles.map((file) => (file.path === path ? change(file) : file)) });

  const fail = (message: string) => {
    set({ lastError: message });
    return 'failed' as const;
  };

  /** Ends the resolution: the merge is gone (concluded or aborted). */
  const finish = async (vaultPath: string, status: SyncState['status'] | null) => {
    set({ conflictedFiles: [], isResolving: false, lastError: null, failure: null, ...(status ? { status } : {}) });
    await env.reloadLists().catch((error) => console.error('Failed to reload lists after the merge:', error));
    await get().refresh(vaultPath);
  };

  return {
    loadConflicts: async (vaultPath) => {
      try {
        const repo = gitRepository(env.runGit, vaultPath);
        const [paths, stages] = await Promise.all([repo.conflictedPaths(), repo.unmergedStages()]);
        const files: ConflictedFile[] = [];
        for (const path of paths) files.push(await readConflictedFile(env, vaultPath, path, stages.get(path) ?? new Set()));
        set({ conflictedFiles: files, isResolving: true });
      } catch (error) {
        set({ lastError: messageOf(error, 'Failed to load conflicts') });
      }
    },

    resolveSection: (path, sectionId, resolution, manualContent) =>
      updateFile(path, (file) => {
        const sections = file.sections.map((section) =>
          section.id === sectionId ? { ...section, resolved: true, resolution, manualContent } : section,
        );
        return { ...file, sections, allResolved: sections.length > 0 && sections.every((section) => section.resolved) };
      }),

    chooseWholeFile: (path, choice) =>
      updateFile(path, (file) => (file.wholeFile ? { ...file, wholeFile: { ...file.wholeFile, choice }, allResolved: true } : file)),

    applyResolution: async (vaultPath, path) => {
      const file = get().conflictedFiles.find((candidate) => candidate.path === path);
      if (!file) return 'skipped';
      const repo = gitRepository(env.runGit, vaultPath);
      try {
        if (file.wholeFile) {
          const { choice, hasOurs, hasTheirs } = file.wholeFile;
          if (choice === null) return 'skipped';
          const side = choice === 'ours' && hasOurs ? 'ours' : choice === 'theirs' && hasTheirs ? 'theirs' : null;
          if (side) {
            const checkout = await repo.checkoutSide(side, path);
            if (!checkout.success) return fail(gitErrorMessage(checkout, `Failed to keep ${path}`));
            const add = await repo.stagePath(path);
            if (!add.success) return fail(gitErrorMessage(add, `Failed to stage ${path}`));
          } else {
            const remove = await repo.removePath(path);
            if (!remove.success) return fail(gitErrorMessage(remove, `Failed to delete ${path}`));
          }
        } else {
          const text = rebuildResolved(file.rawContent, file.sections);
          // Written over only what was read: a change made since then would be lost.
          const current = await env.readText(joinVaultFile(vaultPath, path));
          if (current !== file.rawContent) return fail(`${path} changed since its conflicts were read. Abort the merge or reload the conflicts.`);
          await env.writeText(joinVaultFile(vaultPath, path), text);
          const add = await repo.stagePath(path);
          if (!add.success) return fail(gitErrorMessage(add, `Failed to stage ${path}`));
        }
      } catch (error) {
        return fail(messageOf(error, `Failed to resolve ${path}`));
      }
      set({ conflictedFiles: get().conflictedFiles.filter((candidate) => candidate.path !== path), lastError: null });
      return 'done';
    },

    applyAllResolutions: async (vaultPath) => {
      for (const file of get().conflictedFiles) {
        if (file.allResolved && (await get().applyResolution(vaultPath, file.path)) === 'failed') return 'failed';
      }
      if (get().conflictedFiles.length > 0) return 'skipped';
      const repo = gitRepository(env.runGit, vaultPath);
      if (await repo.isMerging()) {
        const commit = await repo.concludeMerge();
        // The merge stays in progress: the screen stays, with the reason.
        if (!commit.success) return fail(gitErrorMessage(commit, 'Failed to commit the merge'));
      }
      await finish(vaultPath, 'synced');
      return 'done';
    },

    abortMerge: async (vaultPath) => {
      const repo = gitRepository(env.runGit, vaultPath);
      const abort = await repo.abortMerge();
      if (!abort.success && (await repo.isMerging())) return fail(gitErrorMessage(abort, 'Failed to abort the merge'));
      await finish(vaultPath, null);
      return 'done';
    },
  };
}
