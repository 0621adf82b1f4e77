import type { GitHubRepoRef } from '../../state/githubStore';

/** "<owner>/<name>". */
export function repoFullName(repo: GitHubRepoRef): string {
  return `${repo.owner}/${repo.name}`;
}

/** The last segment of a folder path, the suggested name of a local vault. */
export function folderDisplayName(path: string): string {
  return path.split(/[\\/]+/).filter(Boolean).pop() ?? path;
}

/** A vault's branch: "main" when blank. */
export function branchOrMain(branch: string | null | undefined): string {
  return branch?.trim() || 'main';
}
