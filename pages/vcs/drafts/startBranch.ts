// At opening, a GitHub vault goes back to the draft it was left on, if that draft still exists.
import { useGitHubStore } from '../../state/githubStore';
import { GitHubClient, normalizeApiUrl } from '../github/githubClient';
import { isDraftBranch } from './draftNames';
import { DraftRequests } from './draftRequests';

export interface SavedChoice {
  selectedRepo: { owner: string; name: string } | null;
  selectedBranch: string;
}

/**
 * The branch to open: the saved draft of this repository when GitHub still has it, else the
 * configured branch. A draft found gone is forgotten; a failed check opens the configured
 * branch and leaves the choice for the next start.
 */
export async function branchToOpen(requests: DraftRequests, owner: string, repo: string, configured: string, saved: SavedChoice, forget: () => void): Promise<string> {
  const mine = saved.selectedRepo?.owner === owner && saved.selectedRepo?.name === repo;
  if (!mine || !isDraftBranch(saved.selectedBranch) || saved.selectedBranch === configured) return configured;
  try {
    if (await requests.branchExists(saved.selectedBranch)) return saved.selectedBranch;
  } catch (error) {
    console.warn('Could not check the saved draft:', error instanceof Error ? error.message : error);
    return configured;
  }
  forget();
  return configured;
}

/** `branchToOpen` with the GitHub store's saved choice and API address. */
export function savedBranchToOpen(token: string, owner: string, repo: string, configured: string): Promise<string> {
  const github = useGitHubStore.getState();
  const requests = new DraftRequests(new GitHubClient(token, normalizeApiUrl(github.apiBaseUrl), owner, repo));
  return branchToOpen(requests, owner, repo, configured, github, () => useGitHubStore.getState().selectBranch(configured));
}
