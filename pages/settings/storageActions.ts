// What the storage screen does to the open vault. Each action that closes the open vault waits
// for its pending GitHub writes first, and records the choice in the vault list (the opener
// reads it) as well as in the older single-vault settings fields.
import { BrowserFsAdapter } from '../bridge/browserFsAdapter';
import { getPlatformFsAdapter } from '../bridge/platformFs';
import { useGitHubStore } from '../state/githubStore';
import type { Vault } from '../state/persistedDocuments';
import { useSettingsStore } from '../state/settingsStore';
import { getFileSystemProvider, getGitHubAdapter } from '../storage/activeStorage';
import { keepChosenFolder } from '../storage/vaults/browserFolder';
import { folderHandles } from '../storage/vaults/folderHandles';
import { platformOpenerDeps } from '../storage/vaults/openerDeps';
import { branchOrMain, folderDisplayName, repoFullName } from '../storage/vaults/vaultNames';
import { selectActiveVault, useVaultStore } from '../storage/vaults/vaultStore';

export interface StorageActionDeps {
  /** Closes the open vault (committing its pending GitHub writes) and empties the note lists. */
  closeStorage(): Promise<void>;
  /** Keeps a folder just chosen in the browser's picker for a vault entry. */
  keepPickedFolder(vaultId: string, vaultPath: string): Promise<void>;
}

export function platformStorageDeps(): StorageActionDeps {
  const opener = platformOpenerDeps();
  return {
    closeStorage: async () => {
      await opener.resetStorage();
      opener.clearLists();
    },
    keepPickedFolder: async (vaultId, vaultPath) => {
      const adapter = getPlatformFsAdapter();
      if (adapter instanceof BrowserFsAdapter) await keepChosenFolder(vaultId, vaultPath, adapter, folderHandles);
    },
  };
}

/** The active vault when it has one, else the older settings' kind of vault. */
export function activeStorageType(): Vault['storageType'] {
  return selectActiveVault(useVaultStore.getState())?.storageType ?? useSettingsStore.getState().storageType;
}

function selectOrAdd(match: (vault: Vault) => boolean, fields: Omit<Vault, 'id'>): string {
  const registry = useVaultStore.getState();
  const id = registry.vaults.find(match)?.id ?? registry.addVault(fields);
  registry.setActiveVault(id);
  return id;
}

/** "Change Vault": the picked folder becomes the active vault (its entry, or a new one). */
export async function chooseLocalFolder(vaultPath: string, deps: StorageActionDeps = platformStorageDeps()): Promise<void> {
  await deps.closeStorage();
  const id = selectOrAdd((v) => v.storageType === 'filesystem' && v.vaultPath === vaultPath, {
    name: folderDisplayName(vaultPath),
    storageType: 'filesystem',
    vaultPath,
  });
  await deps.keepPickedFolder(id, vaultPath);
  const settings = useSettingsStore.getState();
  settings.setVault(vaultPath, vaultPath);
  settings.setStorageType('filesystem');
}

/** "Use This Repository": the repository and branch become the active vault. */
export async function chooseGitHubRepository(
  repo: { owner: string; name: string },
  branchField: string,
  deps: StorageActionDeps = platformStorageDeps(),
): Promise<void> {
  const branch = branchOrMain(branchField);
  const fullName = repoFullName(repo);
  await deps.closeStorage();
  const github = useGitHubStore.getState();
  github.selectRepo(repo.owner, repo.name);
  github.selectBranch(branch);
  selectOrAdd(
    (v) => v.storageType === 'github' && v.githubRepo?.owner === repo.owner && v.githubRepo?.name === repo.name && branchOrMain(v.githubBranch) === branch,
    { name: fullName, storageType: 'github', githubRepo: { owner: repo.owner, name: repo.name }, githubBranch: branch },
  );
  const settings = useSettingsStore.getState();
  settings.setStorageType('github');
  settings.setVault(fullName, fullName);
  settings.setOnboardingComplete();
}

/**
 * "Disconnect": forgets the GitHub account. When a GitHub vault was in use it is closed first
 * (its pending writes still need the token) and a local vault, if there is one, takes its place.
 */
export async function disconnectGitHub(deps: StorageActionDeps = platformStorageDeps()): Promise<void> {
  if (activeStorageType() === 'github') {
    await deps.closeStorage();
    useSettingsStore.getState().setStorageType('filesystem');
    const local = useVaultStore.getState().vaults.find((v) => v.storageType === 'filesystem');
    if (local) useVaultStore.getState().setActiveVault(local.id);
  }
  useGitHubStore.getState().clearAuth();
}

/** "Sync Now": commits what is pending, then reads the repository again into the index. */
export async function syncNow(): Promise<void> {
  await getGitHubAdapter()?.flush();
  await getFileSystemProvider()?.rebuildIndex();
}

/** "Rebuild Search Index"; false when no vault is open to rebuild. */
export async function rebuildSearchIndex(): Promise<boolean> {
  const provider = getFileSystemProvider();
  if (!provider) return false;
  try {
    await provider.rebuildIndex();
  } catch (error) {
    console.error('Failed to rebuild search index:', error);
  }
  return true;
}

/** Waits until the stores a reload reads again have written themselves. */
export async function persistChoices(): Promise<void> {
  await Promise.all([useVaultStore.persist.flush(), useSettingsStore.persist.flush(), useGitHubStore.persist.flush()]).catch((error: unknown) =>
    console.error('Failed to save the storage choice:', error),
  );
}

/**
 * "Sign Out" of the account screen: forgets the GitHub account. A GitHub vault in use is closed
 * first so that its pending writes, which need the token, are committed.
 */
export async function signOutOfAccount(deps: StorageActionDeps = platformStorageDeps()): Promise<void> {
  if (getGitHubAdapter()) await deps.closeStorage();
  useGitHubStore.getState().clearAuth();
  // On the desktop the token leaves the credential store; let that finish before the page goes.
  await useGitHubStore.persist.flush().catch((error: unknown) => console.error('Failed to forget the GitHub token:', error));
}
