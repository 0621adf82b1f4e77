import { useEffect } from 'react';
import type { MainScreenFeatures } from '../../workspace/main/features';
import { selectActiveVault, useVaultStore } from '../../storage/vaults/vaultStore';
import { useGitHubVaultOpen } from '../history/useGitHubVaultOpen';
import { DraftConflictScreen } from './DraftConflictScreen';
import { DraftControl } from './DraftControl';
import { DraftDialogs, useDraftDialog } from './DraftDialogs';
import { useDraftsStore } from './useDraftsStore';
import './drafts.css';

/** Draft branches of GitHub vaults: the toolbar control, its dialogs and the conflict screen. */
export function useDraftsFeature(): MainScreenFeatures {
  const adapterOpen = useGitHubVaultOpen();
  const vaultId = useVaultStore((s) => s.activeVaultId);
  const github = useVaultStore((s) => selectActiveVault(s)?.storageType === 'github');

  useEffect(() => {
    // Drafts belong to one repository: forget them when another vault is chosen.
    useDraftsStore.getState().reset();
    useDraftDialog.getState().show(null);
  }, [vaultId]);

  if (!github) return {};
  // The overlays stay while a switch has the vault closed for a moment.
  const overlays = (
    <>
      <DraftDialogs />
      <DraftConflictScreen />
    </>
  );
  return adapterOpen ? { editor: { slots: { draftsControl: <DraftControl /> } }, overlays } : { overlays };
}
