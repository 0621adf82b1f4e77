// The GitHub REST calls of vault setup: the signed-in user, their repositories, and creating one.
import type { GitHubRepo } from '../../../state/githubStore';
import { githubApiBaseUrl } from './githubApiBase';

export const NEW_REPO_DESCRIPTION = 'My notes — powered by Scrivlo';

export interface GitHubUser {
  login: string;
  avatarUrl: string | null;
}

interface RepoResponse {
  name: string;
  private: boolean;
  owner: { login: string };
}

async function client(token: string) {
  // Loaded on demand: only vault setup and GitHub vaults need it.
  const { Octokit } = await import('@octokit/rest');
  return new Octokit({ auth: token, baseUrl: githubApiBaseUrl(), userAgent: 'Scrivlo', log: QUIET_LOG });
}

// Failures reach the caller, which shows its own message; Octokit's request log would repeat them.
const QUIET_LOG = { debug: () => {}, info: () => {}, warn: console.warn, error: () => {} };

const toRepo = (repo: RepoResponse): GitHubRepo => ({ owner: repo.owner.login, name: repo.name, private: repo.private });

export async function fetchGitHubUser(token: string): Promise<GitHubUser> {
  const { data } = await (await client(token)).rest.users.getAuthenticated();
  return { login: data.login, avatarUrl: data.avatar_url || null };
}

/** The user's repositories, most recently updated first: the first page of 100. */
export async function listGitHubRepos(token: string): Promise<GitHubRepo[]> {
  const { data } = await (await client(token)).rest.repos.listForAuthenticatedUser({ sort: 'updated', per_page: 100, page: 1 });
  return data.map(toRepo);
}

/** Creates a private repository with a first commit for the signed-in user. */
export async function createGitHubRepo(token: string, name: string): Promise<GitHubRepo> {
  const { data } = await (await client(token)).rest.repos.createForAuthenticatedUser({
    name,
    private: true,
    auto_init: true,
    description: NEW_REPO_DESCRIPTION,
  });
  return toRepo(data);
}

/** The user and the repository list, fetched together. */
export async function fetchGitHubAccount(token: string): Promise<{ user: GitHubUser; repos: GitHubRepo[] }> {
  const [user, repos] = await Promise.all([fetchGitHubUser(token), listGitHubRepos(token)]);
  return { user, repos };
}

/** A repository name as GitHub accepts it: anything but letters, digits, ".", "_" and "-" becomes "-". */
export function sanitizeRepoName(text: string): string {
  return text.replace(/[^A-Za-z0-9._-]/g, '-');
}
