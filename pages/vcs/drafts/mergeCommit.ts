// The merge commit of a publish with conflicts: main's tree with the user's choices and the
// draft's own changes on top, two parents (main's head first), main moved without forcing.
import { statusOf } from '../github/githubClient';
import type { ConflictedFile, GitHubConflict } from './conflictSet';
import type { DraftRequests } from './draftRequests';

export const MAIN_MOVED_MESSAGE = 'Main branch changed since conflict detection. Please retry.';

/** A tree change: an existing blob (null deletes the path) or a text that needs a new blob. */
export type MergeEntry = { path: string; mode: string; sha: string | null } | { path: string; mode: string; text: string };

/** The text a manual resolution keeps: its own, else the draft's; null deletes the file. */
const manualText = (file: ConflictedFile): string | null => file.manualContent ?? file.draftContent;

/**
 * The changes to main's tree. Files taken from either side keep their blob as it is (binary
 * files stay intact); only a manual edit becomes a new blob. Main's choices and main-only files
 * are already in main's tree.
 */
export function mergeEntries(conflict: GitHubConflict): MergeEntry[] {
  const entries: MergeEntry[] = [];
  for (const file of conflict.conflictedFiles) {
    if (!file.resolution) throw new Error(`No version chosen for ${file.path}`);
    if (file.resolution === 'main') continue;
    if (file.resolution === 'draft') {
      // Deleting what main no longer has would be refused: nothing to do then.
      if (file.draftSha === null && file.mainSha === null) continue;
      entries.push({ path: file.path, mode: file.mode, sha: file.draftSha });
      continue;
    }
    const text = manualText(file);
    if (text === null) {
      if (file.mainSha !== null) entries.push({ path: file.path, mode: file.mode, sha: null });
    } else {
      entries.push({ path: file.path, mode: file.mode, text });
    }
  }
  for (const file of conflict.autoMergeFiles) {
    if (file.source === 'draft') entries.push({ path: file.path, mode: file.mode, sha: file.sha });
  }
  return entries;
}

/** Writes the merge commit and moves the base branch to it; returns the commit's sha. */
export async function writeMergeCommit(requests: DraftRequests, conflict: GitHubConflict): Promise<string> {
  const entries = mergeEntries(conflict);
  const baseTree = await requests.treeOfCommit(conflict.mainHeadSha);
  const treeEntries = await Promise.all(
    entries.map(async (e) => ('text' in e ? { path: e.path, mode: e.mode, sha: await requests.createTextBlob(e.text) } : e)),
  );
  const tree = await requests.createTree(baseTree, treeEntries);
  const commit = await requests.createCommit(`Merge ${conflict.draftBranch}: resolve conflicts via Scrivlo`, tree, [conflict.mainHeadSha, conflict.draftHeadSha]);
  try {
    await requests.moveBranch(conflict.baseBranch, commit);
  } catch (error) {
    if (statusOf(error) === 422) throw new Error(MAIN_MOVED_MESSAGE);
    throw error;
  }
  return commit;
}
