// Vaults: the registry, the opener with its screens, onboarding, the Add Vault dialog and the
// vault switcher, and the GitHub calls of vault setup.
export { createVaultStore, selectActiveVault, useVaultStore, type Vault, type VaultActions, type VaultFields, type VaultState } from './vaultStore';
export { importOlderVault } from './vaultImport';
export { FolderAccessError, VaultOpener, type OpenerDeps, type OpenerState } from './vaultOpener';
export { platformOpenerDeps } from './openerDeps';
export { useVaultOpener } from './useVaultOpener';
export { VaultOpenerScreen } from './VaultOpenerScreen';
export { Onboarding } from './onboarding/Onboarding';
export { AddVaultDialog } from './AddVaultDialog';
export { VaultSwitcher } from './VaultSwitcher';
export { VaultKindIcon } from './vaultIcons';
export { createGitHubRepo, fetchGitHubAccount, fetchGitHubUser, listGitHubRepos, sanitizeRepoName, type GitHubUser } from './github/githubApi';
export { GITHUB_API_URL, githubApiBaseUrl } from './github/githubApiBase';
