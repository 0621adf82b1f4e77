import { runGit } from '../../bridge/gitRunner';
import { isDesktop } from '../../bridge/platform';
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import { flushAll } from '../../state/flushOnClose';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { getGitHubAdapter } from '../../storage/activeStorage';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { createSyncStore } from './syncStore';
import type { SyncEnvironment } from './syncTypes';

/** The page's own services: git through the host, files through the platform adapter. */
export const pageSyncEnvironment: SyncEnvironment = {
  runGit: (args, cwd) => runGit(args, cwd),
  isDesktop,
  githubAdapter: getGitHubAdapter,
  readText: (path) => getPlatformFsAdapter().readFile(path),
  writeText: (path, text) => getPlatformFsAdapter().writeFile(path, text),
  reloadLists: async () => {
    await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
  },
  flushPendingSaves: flushAll,
};

/** The sync state of the open vault; the switch and the intervals persist under "scrivlo-sync". */
export const useSyncStore = createSyncStore(pageSyncEnvironment);
