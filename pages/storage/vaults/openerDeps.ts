// The real entry points behind the vault opener.
import { BrowserFsAdapter } from '../../bridge/browserFsAdapter';
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { getFileSystemProvider, initializeStorage, isStorageInitialized, resetStorage } from '../activeStorage';
import { reachBrowserFolder } from './browserFolder';
import { folderHandles } from './folderHandles';
import { replayParkedEdits } from './parkedEditReplay';
import { setParkingVault } from './parkedEdits';
import { openGitHubVault } from './github/openGitHubVault';
import type { OpenerDeps } from './vaultOpener';
import { savedBranchToOpen } from '../../vcs/drafts/startBranch';

export function platformOpenerDeps(): OpenerDeps {
  return {
    initializeStorage: async (vaultPath, onProgress, vault) => {
      const adapter = getPlatformFsAdapter();
      if (adapter instanceof BrowserFsAdapter) await reachBrowserFolder({ id: vault.id, vaultPath }, adapter, folderHandles);
      return initializeStorage(vaultPath, { onProgress });
    },
    // A vault left on a draft opens on it again, as long as the draft still exists.
    initializeGitHubStorage: async (token, owner, repo, branch, onProgress) =>
      openGitHubVault(token, owner, repo, await savedBranchToOpen(token, owner, repo, branch), onProgress),
    resetStorage: () => {
      setParkingVault(null);
      return resetStorage();
    },
    isStorageInitialized,
    clearLists: () => {
      useNoteStore.getState().reset();
      useWorkspaceStore.getState().setFolders([]);
    },
    loadLists: async () => {
      await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
    },
    afterOpen: async (vault) => {
      setParkingVault(vault.id);
      const provider = getFileSystemProvider();
      if (provider) await replayParkedEdits(vault.id, provider);
    },
  };
}
