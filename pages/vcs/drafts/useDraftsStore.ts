// The page's drafts store, wired to the open GitHub vault and the real vault entry points.
import { flushAll } from '../../state/flushOnClose';
import { useGitHubStore } from '../../state/githubStore';
import { getGitHubAdapter, resetStorage } from '../../storage/activeStorage';
import { openGitHubVault } from '../../storage/vaults/github/openGitHubVault';
import { setParkingVault } from '../../storage/vaults/parkedEdits';
import { selectActiveVault, useVaultStore } from '../../storage/vaults/vaultStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { switchBranch, type SwitchDeps } from './branchSwitch';
import { DraftRequests } from './draftRequests';
import { createDraftsStore, type DraftsEnv } from './draftsStore';

const activeGitHubVault = () => {
  const vault = selectActiveVault(useVaultStore.getState());
  return vault?.storageType === 'github' ? vault : null;
};

export const pageSwitchDeps: SwitchDeps = {
  target: () => {
    const token = useGitHubStore.getState().token;
    const repo = activeGitHubVault()?.githubRepo;
    return token && repo ? { token, owner: repo.owner, repo: repo.name } : null;
  },
  flushPendingSaves: flushAll,
  closeOpenNotes: () => {
    const notes = useNoteStore.getState();
    void notes.setSplitNote(null);
    void notes.setActiveNote(null);
  },
  adapter: getGitHubAdapter,
  resetStorage: async () => {
    setParkingVault(null);
    await resetStorage();
  },
  open: async ({ token, owner, repo }, branch) => {
    await openGitHubVault(token, owner, repo, branch, () => undefined);
    setParkingVault(activeGitHubVault()?.id ?? null);
  },
  loadLists: async () => {
    await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
  },
  rememberBranch: ({ owner, repo }, branch) => {
    const github = useGitHubStore.getState();
    github.selectRepo(owner, repo);
    github.selectBranch(branch);
  },
};

export const pageDraftsEnv: DraftsEnv = {
  requests: () => {
    const adapter = getGitHubAdapter();
    return adapter ? new DraftRequests(adapter.client) : null;
  },
  openBranch: () => getGitHubAdapter()?.currentBranch ?? null,
  configuredBranch: () => activeGitHubVault()?.githubBranch || null,
  flushAll: async () => {
    await flushAll();
    await getGitHubAdapter()?.flush();
  },
  switchBranch: (branch) => switchBranch(pageSwitchDeps, branch),
};

/** Draft branches of the open GitHub vault. */
export const useDraftsStore = createDraftsStore(pageDraftsEnv);
