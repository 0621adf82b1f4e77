import { create } from 'zustand';
import { listOf, nullable, readBoolean, readString, shape } from './fieldReaders';
import { withPersistence, type PersistEnv, type PersistedDocument } from './withPersistence';

export interface GitHubRepoRef {
  owner: string;
  name: string;
}

export interface GitHubRepo extends GitHubRepoRef {
  private: boolean;
}

export interface GitHubData {
  /** The GitHub token used by every GitHub call. A secret: on the desktop it lives in the credential store. */
  token: string | null;
  username: string | null;
  avatarUrl: string | null;
  repos: GitHubRepo[];
  selectedRepo: GitHubRepoRef | null;
  selectedBranch: string;
  /** Where GitHub REST calls go: GitHub's own API, or a self-hosted GitHub's. */
  apiBaseUrl: string;
}

export interface GitHubActions {
  setToken: (token: string | null) => void;
  setUser: (username: string | null, avatarUrl: string | null) => void;
  setRepos: (repos: GitHubRepo[]) => void;
  selectRepo: (owner: string, name: string) => void;
  selectBranch: (branch: string) => void;
  setApiBaseUrl: (url: string) => void;
  /** Every field back to its default (the token is removed from the credential store too). */
  clearAuth: () => void;
}

export type GitHubState = GitHubData & GitHubActions;

export const GITHUB_DEFAULTS: GitHubData = {
  token: null,
  username: null,
  avatarUrl: null,
  repos: [],
  selectedRepo: null,
  selectedBranch: 'main',
  apiBaseUrl: 'https://api.github.com',
};

const readRepoRef = shape<GitHubRepoRef>({ owner: readString, name: readString });

export const GITHUB_DOCUMENT: PersistedDocument<GitHubData> = {
  key: 'scrivlo-github',
  version: 0,
  defaults: GITHUB_DEFAULTS,
  readers: {
    token: nullable(readString),
    username: nullable(readString),
    avatarUrl: nullable(readString),
    repos: listOf(shape<GitHubRepo>({ owner: readString, name: readString, private: readBoolean })),
    selectedRepo: nullable(readRepoRef),
    selectedBranch: readString,
    apiBaseUrl: readString,
  },
  secrets: { token: 'GitHub token' },
};

export function createGitHubStore(env?: PersistEnv) {
  const store = create<GitHubState>()((set) => ({
    ...GITHUB_DEFAULTS,
    setToken: (token) => set({ token }),
    setUser: (username, avatarUrl) => set({ username, avatarUrl }),
    setRepos: (repos) => set({ repos }),
    selectRepo: (owner, name) => set({ selectedRepo: { owner, name } }),
    selectBranch: (selectedBranch) => set({ selectedBranch }),
    setApiBaseUrl: (apiBaseUrl) => set({ apiBaseUrl }),
    // The API address is a setting, not part of the account: it stays.
    clearAuth: () => set((s) => ({ ...GITHUB_DEFAULTS, apiBaseUrl: s.apiBaseUrl })),
  }));
  return withPersistence(store, GITHUB_DOCUMENT, env);
}

/** The GitHub account, persisted under "scrivlo-github" (version 0). */
export const useGitHubStore = createGitHubStore();
