import { create } from 'zustand';

/** A folder of the open vault (the storage layer's `Folder`). */
export interface WorkspaceFolder {
  path: string;
  name: string;
  parentPath: string | null;
  sortOrder: number;
  color: string | null;
  icon: string | null;
  isLocked: boolean;
}

export interface WorkspaceState {
  folders: WorkspaceFolder[];
  isLoading: boolean;
  setFolders: (folders: WorkspaceFolder[]) => void;
  setLoading: (isLoading: boolean) => void;
}

export function createWorkspaceStore() {
  return create<WorkspaceState>()((set) => ({
    folders: [],
    isLoading: false,
    setFolders: (folders) => set({ folders }),
    setLoading: (isLoading) => set({ isLoading }),
  }));
}

/** The folder list of the open vault; lives only as long as the page. */
export const useWorkspaceStore = createWorkspaceStore();
