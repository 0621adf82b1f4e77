import { create } from 'zustand';
import { getStorageProvider } from '../storage/activeStorage';
import type { FolderMetaChanges } from '../storage/folderSettings';
import type { Folder } from '../storage/format/types';
import { useNoteStore } from '../workspace/notes/noteStore';

/** A folder of the open vault. */
export type WorkspaceFolder = Folder;

export interface WorkspaceState {
  folders: WorkspaceFolder[];
  isLoading: boolean;
  setFolders: (folders: WorkspaceFolder[]) => void;
  setLoading: (isLoading: boolean) => void;
  loadFolders: () => Promise<void>;
  /** Creates the folder (at the root without a parent) and appends it to the list. */
  createFolder: (name: string, parentPath?: string | null) => Promise<WorkspaceFolder>;
  /** Renames the folder, then reloads folders and notes: every path below it changed. */
  renameFolder: (path: string, newName: string) => Promise<WorkspaceFolder>;
  /** Changes the list at once and saves in the background; a failed save is only logged. */
  updateFolderMeta: (path: string, changes: FolderMetaChanges) => Promise<void>;
  /** Each listed folder's position becomes its sort order: in the list at once, then saved one by one. */
  reorderFolders: (paths: string[]) => Promise<void>;
  /** Deletes the folder with everything in it; its subfolders leave the list and the notes reload. */
  deleteFolder: (path: string) => Promise<void>;
}

/** Whether `path` is `folder` itself or lies below it. */
export function isSameOrBelow(path: string, folder: string): boolean {
  return path === folder || path.startsWith(`${folder}/`);
}

export function createWorkspaceStore() {
  return create<WorkspaceState>()((set, get) => ({
    folders: [],
    isLoading: false,
    setFolders: (folders) => set({ folders }),
    setLoading: (isLoading) => set({ isLoading }),

    loadFolders: async () => {
      set({ isLoading: true });
      try {
        const folders = await getStorageProvider().getFolders();
        set({ folders });
      } finally {
        set({ isLoading: false });
      }
    },

    createFolder: async (name, parentPath) => {
      const folder = await getStorageProvider().createFolder(name, parentPath ?? null);
      set({ folders: [...get().folders, folder] });
      return folder;
    },

    renameFolder: async (path, newName) => {
      const provider = getStorageProvider();
      const folder = await provider.renameFolder(path, newName);
      await Promise.all([get().loadFolders(), useNoteStore.getState().loadNotes()]);
      return folder;
    },

    updateFolderMeta: async (path, changes) => {
      const provider = getStorageProvider();
      const before = get().folders.find((folder) => folder.path === path);
      set({
        folders: get().folders.map((folder) =>
          folder.path === path
            ? {
                ...folder,
                ...(changes.color !== undefined ? { color: changes.color } : {}),
                ...(changes.icon !== undefined ? { icon: changes.icon } : {}),
                ...(changes.sortOrder !== undefined ? { sortOrder: changes.sortOrder } : {}),
                ...(changes.locked !== undefined ? { isLocked: changes.locked } : {}),
              }
            : folder,
        ),
      });
      try {
        await provider.updateFolderMeta(path, changes);
      } catch (error) {
        // A lock that was not saved must not look applied: the folder would open unlocked later.
        if (changes.locked !== undefined && before) {
          set({ folders: get().folders.map((folder) => (folder.path === path ? { ...folder, isLocked: before.isLocked } : folder)) });
          throw error;
        }
        console.warn('Failed to save folder settings:', error);
      }
    },

    reorderFolders: async (paths) => {
      const provider = getStorageProvider();
      const order = new Map(paths.map((path, index) => [path, index]));
      set({
        folders: get().folders.map((folder) =>
          order.has(folder.path) ? { ...folder, sortOrder: order.get(folder.path)! } : folder,
        ),
      });
      for (const [path, sortOrder] of order) await provider.updateFolderMeta(path, { sortOrder });
    },

    deleteFolder: async (path) => {
      await getStorageProvider().deleteFolder(path);
      set({ folders: get().folders.filter((folder) => !isSameOrBelow(folder.path, path)) });
      await useNoteStore.getState().loadNotes();
    },
  }));
}

/** The folder list of the open vault; lives only as long as the page. */
export const useWorkspaceStore = createWorkspaceStore();
