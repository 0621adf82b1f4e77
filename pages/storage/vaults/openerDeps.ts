// The real entry points behind the vault opener.
import { BrowserFsAdapter } from '../../bridge/browserFsAdapter';
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { initializeStorage, isStorageInitialized, resetStorage } from '../activeStorage';
import { FolderAccessError, type OpenerDeps } from './vaultOpener';

export const GITHUB_VAULTS_UNAVAILABLE = 'GitHub vaults are not available yet in this version.';

export function platformOpenerDeps(): OpenerDeps {
  return {
    initializeStorage: async (vaultPath, onProgress) => {
      const adapter = getPlatformFsAdapter();
      // A browser keeps a picked folder only while the page that picked it is loaded, and one
      // folder at a time: any other folder has to be chosen again.
      if (adapter instanceof BrowserFsAdapter && (!adapter.hasRoot() || adapter.getVaultPath() !== vaultPath)) {
        throw new FolderAccessError(vaultPath);
      }
      return initializeStorage(vaultPath, { onProgress });
    },
    initializeGitHubStorage: async () => {
      throw new Error(GITHUB_VAULTS_UNAVAILABLE);
    },
    resetStorage,
    isStorageInitialized,
    clearLists: () => {
      useNoteStore.getState().reset();
      useWorkspaceStore.getState().setFolders([]);
    },
    loadLists: async () => {
      await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
    },
  };
}
