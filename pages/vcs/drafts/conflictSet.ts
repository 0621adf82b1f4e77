// What a publish GitHub could not merge leaves to the user: the files both sides changed since
// the merge base (to choose from), and the files only one side changed (taken as they are).
import type { DraftRequests, PathChange, TreeItem } from './draftRequests';

export type Resolution = 'draft' | 'main' | 'manual';

export interface ConflictedFile {
  path: string;
  /** Null when the file does not exist on that side. */
  mainContent: string | null;
  draftContent: string | null;
  /** Blob shas of the two sides, null where the file does not exist. */
  mainSha: string | null;
  draftSha: string | null;
  mode: string;
  resolution: Resolution | null;
  manualContent: string | null;
}

/**
 * A file changed on one side only. For a draft file `sha` is its blob on the draft, null when the
 * draft deleted it; main's files are already in main's tree and carry no sha.
 */
export interface AutoMergeFile {
  path: string;
  source: 'main' | 'draft';
  sha: string | null;
  mode: string;
}

export interface GitHubConflict {
  draftBranch: string;
  /** The branch the draft is published into. */
  baseBranch: string;
  mainHeadSha: string;
  draftHeadSha: string;
  conflictedFiles: ConflictedFile[];
  autoMergeFiles: AutoMergeFile[];
}

export const DEFAULT_MODE = '100644';

/**
 * Splits the two sides' changes: paths changed on both (in main's order, identical edits
 * included), then the paths only main changed, then those only the draft changed.
 */
export function splitChanges(mainChanges: PathChange[], draftChanges: PathChange[]) {
  const onDraft = new Map(draftChanges.map((c) => [c.path, c]));
  const onMain = new Set(mainChanges.map((c) => c.path));
  const unique = <T extends PathChange>(list: T[]) => [...new Map(list.map((c) => [c.path, c])).values()];
  return {
    both: unique(mainChanges.filter((c) => onDraft.has(c.path))).map((c) => c.path),
    mainOnly: unique(mainChanges.filter((c) => !onDraft.has(c.path))),
    draftOnly: unique(draftChanges.filter((c) => !onMain.has(c.path))),
  };
}

/** The conflict set of publishing `draftBranch` into `baseBranch`, read from GitHub. */
export async function computeConflictSet(requests: DraftRequests, draftBranch: string, baseBranch: string): Promise<GitHubConflict> {
  const { mergeBaseSha } = await requests.compare(draftBranch, baseBranch);
  const [draftHeadSha, mainHeadSha] = await Promise.all([requests.headOf(draftBranch), requests.headOf(baseBranch)]);
  const [mainSide, draftSide, draftFiles] = await Promise.all([
    requests.compare(mergeBaseSha, mainHeadSha),
    requests.compare(mergeBaseSha, draftHeadSha),
    requests.filesOfCommit(draftHeadSha),
  ]);
  const { both, mainOnly, draftOnly } = splitChanges(mainSide.changes, draftSide.changes);

  const conflictedFiles = await Promise.all(
    both.map(async (path): Promise<ConflictedFile> => {
      const [main, draft] = await Promise.all([requests.fileAt(path, mainHeadSha), requests.fileAt(path, draftHeadSha)]);
      return {
        path,
        mainContent: main?.text ?? null,
        draftContent: draft?.text ?? null,
        mainSha: main?.sha ?? null,
        draftSha: draft?.sha ?? null,
        mode: draftFiles.get(path)?.mode ?? DEFAULT_MODE,
        resolution: null,
        manualContent: null,
      };
    }),
  );
  const draftOnlyFiles = await Promise.all(
    draftOnly.map(async (c): Promise<AutoMergeFile> => {
      if (c.removed) return { path: c.path, source: 'draft', sha: null, mode: DEFAULT_MODE };
      let item: TreeItem | undefined = draftFiles.get(c.path);
      // A tree too large for one answer may lack the path: ask for the file itself.
      if (!item) {
        const file = await requests.fileAt(c.path, draftHeadSha);
        if (!file) throw new Error(`Could not read ${c.path} on ${draftBranch}`);
        item = { sha: file.sha, mode: DEFAULT_MODE };
      }
      return { path: c.path, source: 'draft', sha: item.sha, mode: item.mode };
    }),
  );
  const autoMergeFiles: AutoMergeFile[] = [
    ...mainOnly.map((c) => ({ path: c.path, source: 'main' as const, sha: null, mode: DEFAULT_MODE })),
    ...draftOnlyFiles,
  ];
  return { draftBranch, baseBranch, mainHeadSha, draftHeadSha, conflictedFiles, autoMergeFiles };
}
