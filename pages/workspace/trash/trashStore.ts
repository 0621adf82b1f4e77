// The deleted notes of the open vault: the vault's trash folder, or for a GitHub vault the notes
// removed in the branch's recent history.
import { create } from 'zustand';
import type { TrashItem } from '../../storage/format';
import { getFileSystemProvider, getGitHubAdapter } from '../../storage/activeStorage';
import type { GitHubAdapter } from '../../vcs/github/githubAdapter';

export interface TrashState {
  items: TrashItem[];
  isLoading: boolean;
  loadTrash: () => Promise<void>;
  restoreItem: (item: TrashItem) => Promise<void>;
  deleteItem: (item: TrashItem) => Promise<void>;
  emptyTrash: () => Promise<void>;
}

/** The note's text in the parent of the commit that deleted it. */
async function textBeforeDeletion(adapter: GitHubAdapter, item: TrashItem): Promise<string> {
  const sha = item.id.split(':')[0];
  const commit = await adapter.client.repoRequest<{ parents?: { sha: string }[] }>('GET', `/commits/${encodeURIComponent(sha)}`);
  const parent = commit.parents?.[0]?.sha;
  if (!parent) throw new Error('Cannot restore: no parent commit found');
  return adapter.getFileAtCommit(item.originalPath, parent);
}

export const useTrashStore = create<TrashState>()((set, get) => {
  // A slow load of a vault closed meanwhile must not replace a newer list.
  let loads = 0;
  const drop = (item: TrashItem) => set({ items: get().items.filter((i) => i.id !== item.id || i.source !== item.source) });

  return {
    items: [],
    isLoading: false,

    loadTrash: async () => {
      const mine = ++loads;
      set({ isLoading: true });
      let items: TrashItem[] = [];
      try {
        const adapter = getGitHubAdapter();
        const provider = getFileSystemProvider();
        if (adapter) items = await adapter.getDeletedFiles();
        else if (provider) items = await provider.getTrashItems();
      } catch (error) {
        console.error('Failed to load trash:', error);
        items = [];
      }
      if (mine === loads) set({ items, isLoading: false });
    },

    restoreItem: async (item) => {
      try {
        const adapter = getGitHubAdapter();
        const provider = getFileSystemProvider();
        if (!provider) throw new Error('No vault is open');
        if (item.source === 'git') {
          if (!adapter) throw new Error('The GitHub vault is not open');
          // Through the provider, so that the note is listed at once and a note re-created at
          // that path is never overwritten.
          await provider.restoreNoteText(item.originalPath, await textBeforeDeletion(adapter, item));
          await adapter.flush();
          adapter.invalidateDeletedFilesCache();
        } else {
          await provider.restoreFromTrash(item);
        }
        drop(item);
      } catch (error) {
        console.error('Failed to restore item:', error);
        throw error;
      }
    },

    deleteItem: async (item) => {
      try {
        // The history keeps a "git" item: it is only taken off the list shown.
        if (item.source === 'filesystem') await getFileSystemProvider()?.permanentlyDelete(item);
        drop(item);
      } catch (error) {
        console.error('Failed to delete item:', error);
        throw error;
      }
    },

    emptyTrash: async () => {
      try {
        const adapter = getGitHubAdapter();
        if (adapter) adapter.invalidateDeletedFilesCache();
        else await getFileSystemProvider()?.emptyTrash();
        loads += 1;
        set({ items: [], isLoading: false });
      } catch (error) {
        console.error('Failed to empty trash:', error);
        throw error;
      }
    },
  };
});
