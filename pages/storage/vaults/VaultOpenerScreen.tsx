import type { ReactNode } from 'react';
import { BrowserFsAdapter } from '../../bridge/browserFsAdapter';
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import { useSettingsStore } from '../../state/settingsStore';
import { keepChosenFolder } from './browserFolder';
import { folderHandles } from './folderHandles';
import { FolderPermissionScreen } from './FolderPermissionScreen';
import { Onboarding } from './onboarding/Onboarding';
import { VaultOpenError, VaultSpinner, VaultWaiting } from './OpeningScreens';
import type { OpenerDeps } from './vaultOpener';
import { useVaultStore } from './vaultStore';
import { useVaultOpener } from './useVaultOpener';
import './vaults.css';

/**
 * The editor page's root: onboarding on a first start, then the active vault opened with its
 * waiting and error screens; `children` (the main screen) once the vault is open.
 */
export function VaultOpenerScreen({ children, deps }: { children: ReactNode; deps?: OpenerDeps }) {
  const { ready, state, activeVault, retry } = useVaultOpener(deps);
  const onboarded = useSettingsStore((s) => s.hasCompletedOnboarding);

  if (!ready) return <VaultSpinner label="" />;
  if (!onboarded) return <Onboarding />;

  const storageType = state.storageType ?? activeVault?.storageType ?? null;
  if (state.error !== null) {
    const chooseFolder = async () => {
      const adapter = getPlatformFsAdapter();
      const path = await adapter.showDirectoryPicker();
      if (!path || !activeVault) return;
      if (adapter instanceof BrowserFsAdapter) await keepChosenFolder(activeVault.id, path, adapter, folderHandles);
      // A folder of another name changes the entry, which opens it; the same name needs a retry.
      if (path !== activeVault.vaultPath) useVaultStore.getState().setVaultPath(activeVault.id, path);
      else retry();
    };
    if (state.folderPermission) {
      return (
        <FolderPermissionScreen
          vault={activeVault}
          permission={state.folderPermission}
          message={state.error}
          onGranted={retry}
          onChooseFolder={() => void chooseFolder()}
        />
      );
    }
    return (
      <VaultOpenError
        vault={activeVault}
        storageType={storageType}
        error={state.error}
        needsFolderAccess={state.needsFolderAccess}
        onRetry={retry}
        onChooseFolder={() => void chooseFolder()}
      />
    );
  }
  if (!state.isReady || state.isLoading) return <VaultWaiting storageType={storageType} progress={state.progress} />;
  return <>{children}</>;
}
