// The storage of the page: at most one open vault, with its provider and search cache. Every
// note, folder and search operation of the stores reaches the vault through `getStorageProvider`.
import type { FsAdapter } from '../bridge/fsAdapter';
import { getPlatformFsAdapter } from '../bridge/platformFs';
import { registerFlush } from '../state/flushOnClose';
import { GitHubAdapter, type GitHubAdapterOptions } from '../vcs/github/githubAdapter';
import { CacheProvider } from './cacheProvider';
import { FileSystemProvider, type FileSystemProviderOptions, type OpenOptions } from './fileSystemProvider';

export class VaultNotConfiguredError extends Error {
  constructor() {
    super('No vault configured. Please select a vault directory.');
    this.name = 'VaultNotConfiguredError';
  }
}

let activeProvider: FileSystemProvider | null = null;
let activeCache: CacheProvider | null = null;
let activeGitHubAdapter: GitHubAdapter | null = null;
let unregisterFlush: (() => void) | null = null;
/** Bumped by every opening and every reset: a slower, older opening never becomes active. */
let generation = 0;

export interface OpenVaultOptions extends OpenOptions {
  provider?: FileSystemProviderOptions;
  /** Set by the GitHub entry point: the adapter that serves the vault. */
  githubAdapter?: GitHubAdapter;
}

/**
 * Opens a vault over `adapter` with a fresh cache and, unless a newer opening or a reset came in
 * meanwhile, makes it the active vault. Failures of the opening pass to the caller.
 *
 * The GitHub entry point (`initializeGitHubStorage`) builds its adapter, loads the branch's
 * tree and then calls this with `vaultPath` "" and `githubAdapter` set.
 */
export async function openVault(adapter: FsAdapter, vaultPath: string, options: OpenVaultOptions = {}): Promise<FileSystemProvider> {
  const mine = ++generation;
  const cache = new CacheProvider();
  const provider = new FileSystemProvider(adapter, cache, options.provider);
  await provider.initialize(vaultPath, { onProgress: options.onProgress });
  if (mine === generation) {
    activeProvider = provider;
    activeCache = cache;
    activeGitHubAdapter = options.githubAdapter ?? null;
    if (activeGitHubAdapter) {
      const adapter = activeGitHubAdapter;
      unregisterFlush = registerFlush(() => adapter.flush());
    }
  } else {
    options.githubAdapter?.close();
  }
  return provider;
}

/** Opens a local folder through the platform's file-system adapter. */
export function initializeStorage(vaultPath: string, options: OpenOptions = {}): Promise<FileSystemProvider> {
  return openVault(getPlatformFsAdapter(), vaultPath, options);
}

export interface GitHubOpenOptions extends OpenOptions {
  adapter?: GitHubAdapterOptions;
}

/**
 * Opens one branch of a GitHub repository: the adapter first loads the branch's file tree (and
 * replays writes an earlier session could not commit), then a provider over it opens the
 * repository root.
 */
export async function initializeGitHubStorage(
  token: string,
  owner: string,
  repo: string,
  branch = 'main',
  options: GitHubOpenOptions = {},
): Promise<FileSystemProvider> {
  const adapter = new GitHubAdapter(token, owner, repo, branch, options.adapter);
  try {
    await adapter.ensureTree();
    return await openVault(adapter, '', { ...options, githubAdapter: adapter });
  } catch (error) {
    adapter.close();
    throw error;
  }
}

/** The open vault's provider; fails with `VaultNotConfiguredError` when none is open. */
export function getStorageProvider(): FileSystemProvider {
  if (!activeProvider) throw new VaultNotConfiguredError();
  return activeProvider;
}

/** The open vault's provider, or null. */
export function getFileSystemProvider(): FileSystemProvider | null {
  return activeProvider;
}

/** The adapter of the open GitHub vault; null unless a GitHub vault is open. */
export function getGitHubAdapter(): GitHubAdapter | null {
  return activeGitHubAdapter;
}

/** The open vault's search cache, or null. */
export function getActiveCache(): CacheProvider | null {
  return activeCache;
}

export function isStorageInitialized(): boolean {
  return activeProvider !== null;
}

/**
 * Stops watching and forgets the open vault. Files and the cache database stay as they are.
 * A GitHub vault's pending writes are committed first; when that fails they stay saved in the
 * browser and are committed at the next opening of that vault.
 */
export async function resetStorage(): Promise<void> {
  generation += 1;
  const adapter = activeGitHubAdapter;
  activeProvider?.stopWatching();
  activeProvider = null;
  activeCache = null;
  activeGitHubAdapter = null;
  unregisterFlush?.();
  unregisterFlush = null;
  if (!adapter) return;
  try {
    await adapter.flush();
  } catch (error) {
    console.error('GitHub changes kept for the next opening:', error instanceof Error ? error.message : error);
  } finally {
    adapter.close();
  }
}
