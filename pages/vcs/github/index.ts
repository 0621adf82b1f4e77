// The GitHub repository adapter of GitHub vaults.
export { FLUSH_DELAY, GitHubAdapter, POLL_INTERVAL, type GitHubAdapterOptions } from './githubAdapter';
export { DEFAULT_GITHUB_API_URL, GitHubError, normalizeApiUrl } from './githubClient';
export { indexedDbPendingStore, memoryPendingStore, type PendingStore } from './pendingStore';
export { DELETED_CACHE_TTL, DRAFT_PREFIX, type DeletedFile, type DraftBranch, type HistoryEntry } from './repositoryQueries';
