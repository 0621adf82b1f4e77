// Where GitHub REST calls go: the GitHub store's API address (GitHub's own by default, or a
// self-hosted GitHub's).
import { useGitHubStore } from '../../../state/githubStore';
import { DEFAULT_GITHUB_API_URL, normalizeApiUrl } from '../../../vcs/github/githubClient';

export const GITHUB_API_URL = DEFAULT_GITHUB_API_URL;

/** The API address setting, checked: https, or plain http on this computer only. */
export function githubApiBaseUrl(): string {
  return normalizeApiUrl(useGitHubStore.getState().apiBaseUrl);
}
