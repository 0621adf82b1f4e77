import { useState } from 'react';
import { getPlatformFsAdapter, isFolderPickerAvailable } from '../bridge/platformFs';
import { useGitHubStore } from '../state/githubStore';
import { useSettingsStore } from '../state/settingsStore';
import { useToastStore } from '../state/toastStore';
import { selectActiveVault, useVaultStore } from '../storage/vaults/vaultStore';
import { branchOrMain } from '../storage/vaults/vaultNames';
import { errorMessage, ScreenHeading } from './controls';
import { GitHubSection } from './GitHubSection';
import { LegacyDataCard } from './LegacyDataCard';
import { chooseLocalFolder, rebuildSearchIndex } from './storageActions';

function VaultCard() {
  const vault = useVaultStore(selectActiveVault);
  const legacyName = useSettingsStore((s) => s.vaultName);
  const legacyPath = useSettingsStore((s) => s.vaultPath);
  const [picking, setPicking] = useState(false);
  const name = vault?.name ?? legacyName;
  const path = vault ? (vault.storageType === 'filesystem' ? vault.vaultPath : null) : legacyPath;

  const pick = async () => {
    setPicking(true);
    try {
      const picked = await getPlatformFsAdapter().showDirectoryPicker();
      if (picked) await chooseLocalFolder(picked);
    } catch (error) {
      useToastStore.getState().addToast(errorMessage(error, 'Could not open the folder'), 'error');
    } finally {
      setPicking(false);
    }
  };

  return (
    <div className="settings-card">
      <div className="settings-card__row">
        <div className="settings-card__main">
          <div className="settings-card__name">{name ?? 'No vault selected'}</div>
          {path && (
            <div className="settings-inline">
              <span className="status-dot" aria-hidden="true" />
              <code className="settings-path">{path}</code>
            </div>
          )}
        </div>
        <button type="button" className="btn btn--secondary btn--small" disabled={picking || !isFolderPickerAvailable()} onClick={() => void pick()}>
          {picking ? 'Selecting...' : name ? 'Change Vault' : 'Choose Vault'}
        </button>
      </div>
      {!isFolderPickerAvailable() && <p className="settings-field__help">This browser cannot open local folders; use a GitHub repository instead.</p>}
    </div>
  );
}

function SearchIndexCard() {
  const [running, setRunning] = useState(false);
  const rebuild = async () => {
    setRunning(true);
    const rebuilt = await rebuildSearchIndex();
    setRunning(false);
    if (!rebuilt) useToastStore.getState().addToast('Open your notes first: the index is built when the vault opens.', 'info');
  };
  return (
    <div className="settings-card">
      <div className="settings-card__title">Search Index</div>
      <p className="settings-block__text">Rebuild the search index if search results seem incomplete or outdated.</p>
      <button type="button" className="btn btn--secondary btn--small" disabled={running} onClick={() => void rebuild()}>
        {running ? 'Rebuilding...' : 'Rebuild Search Index'}
      </button>
    </div>
  );
}

/** The GitHub vault in use: the active vault's repository, or the older settings' choice. */
function useActiveRepository() {
  const vault = useVaultStore(selectActiveVault);
  const storageType = useSettingsStore((s) => s.storageType);
  const selectedRepo = useGitHubStore((s) => s.selectedRepo);
  const selectedBranch = useGitHubStore((s) => s.selectedBranch);
  if (vault) return vault.storageType === 'github' && vault.githubRepo ? { repo: vault.githubRepo, branch: branchOrMain(vault.githubBranch) } : null;
  return storageType === 'github' && selectedRepo ? { repo: selectedRepo, branch: branchOrMain(selectedBranch) } : null;
}

export function StorageSettings() {
  const hasActiveVault = useVaultStore((s) => selectActiveVault(s) !== null);
  const hasLegacyVault = useSettingsStore((s) => s.vaultPath !== null);
  const hasVault = hasActiveVault || hasLegacyVault;
  const active = useActiveRepository();
  return (
    <>
      <ScreenHeading title="Storage" subtitle="Manage where your notes are stored and synced." />
      <section className="settings-block" aria-labelledby="storage-title">
        <h2 id="storage-title" className="settings-block__title">
          Storage
        </h2>
        <p className="settings-block__text">Notes are stored as markdown files in your vault directory.</p>
        <VaultCard />
        {hasVault && <SearchIndexCard />}
      </section>
      <hr className="settings-divider" />
      <GitHubSection active={active} />
      <LegacyDataCard />
    </>
  );
}
