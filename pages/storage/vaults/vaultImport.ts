// The one-time import of the single vault that older versions kept in the settings.
import type { Vault, VaultRegistryData } from '../../state/persistedDocuments';

const SETTINGS_KEY = 'scrivlo-settings';
const GITHUB_KEY = 'scrivlo-github';
const DEFAULT_NAME = 'My Notes';

type ReadItem = (key: string) => string | null;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The state of a persisted document (or the whole object when it has no `state`). */
function storedState(readItem: ReadItem, key: string): Record<string, unknown> | null {
  const text = readItem(key);
  if (text === null) return null;
  const parsed: unknown = JSON.parse(text);
  if (!isObject(parsed)) throw new Error(`"${key}" is not an object`);
  const state = isObject(parsed.state) ? parsed.state : parsed;
  return state;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? value : undefined);

function repoName(vault: Vault): string | null {
  return vault.githubRepo ? `${vault.githubRepo.owner}/${vault.githubRepo.name}` : null;
}

/**
 * The registry after the import, or null when nothing changes. A registry that already ran it or
 * has entries only gets its GitHub entries named "My Notes" renamed to "<owner>/<name>". Otherwise
 * the older settings, when onboarding was completed there, become the one active entry.
 */
export function importOlderVault(registry: VaultRegistryData, readItem: ReadItem, newId: () => string = () => crypto.randomUUID()): Partial<VaultRegistryData> | null {
  if (registry._migrated || registry.vaults.length > 0) {
    let renamed = false;
    const vaults = registry.vaults.map((vault) => {
      const name = vault.name === DEFAULT_NAME ? repoName(vault) : null;
      if (!name) return vault;
      renamed = true;
      return { ...vault, name };
    });
    if (registry._migrated && !renamed) return null;
    return renamed ? { vaults, _migrated: true } : { _migrated: true };
  }

  try {
    const settings = storedState(readItem, SETTINGS_KEY);
    if (!settings || settings.hasCompletedOnboarding !== true) return null;
    const storageType = settings.storageType === 'github' ? 'github' : 'filesystem';
    const settingsName = text(settings.vaultName);
    const vault: Vault = { id: newId(), name: settingsName ?? DEFAULT_NAME, storageType };
    const vaultPath = text(settings.vaultPath);
    if (vaultPath) vault.vaultPath = vaultPath;
    if (storageType === 'github') {
      const github = storedState(readItem, GITHUB_KEY);
      const repo = github?.selectedRepo;
      if (isObject(repo) && text(repo.owner) && text(repo.name)) {
        vault.githubRepo = { owner: repo.owner as string, name: repo.name as string };
        vault.githubBranch = text(github?.selectedBranch) ?? 'main';
        if (!settingsName) vault.name = `${repo.owner}/${repo.name}`;
      }
    }
    return { vaults: [vault], activeVaultId: vault.id, _migrated: true };
  } catch (error) {
    console.warn('Failed to import the vault of older settings:', error);
    return { _migrated: true };
  }
}
