import { useGitHubStore } from '../../../state/githubStore';
import { fetchGitHubAccount } from './githubApi';

/** Loads the signed-in user and the repository list with `token` into the GitHub store. */
export async function loadGitHubAccount(token: string): Promise<void> {
  const { user, repos } = await fetchGitHubAccount(token);
  const store = useGitHubStore.getState();
  store.setUser(user.login, user.avatarUrl);
  store.setRepos(repos);
}
