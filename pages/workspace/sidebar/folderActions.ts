// Folder commands of the tree, with their toasts and the selection kept in step.
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { isSameOrBelow, useWorkspaceStore } from '../../state/workspaceStore';
import { uniqueFolderName } from '../notes/folderTree';
import { failureReason } from './noteOpening';

const toastError = (message: string) => useToastStore.getState().addToast(message, 'error');

/** Creates "New Folder" (or "New Folder 2"...) at the root and selects it. */
export async function createRootFolder(): Promise<void> {
  const { folders, createFolder } = useWorkspaceStore.getState();
  try {
    const made = await createFolder(uniqueFolderName('New Folder', folders));
    useUIStore.getState().setSelectedFolderId(made.path);
  } catch (error) {
    toastError(`Could not create the folder: ${failureReason(error)}`);
  }
}

/**
 * Renames the folder when the trimmed name is not empty and differs; a selection inside it
 * follows it to its new path.
 */
export async function renameFolderTo(path: string, currentName: string, typed: string): Promise<void> {
  const name = typed.trim();
  if (name === '' || name === currentName) return;
  try {
    const renamed = await useWorkspaceStore.getState().renameFolder(path, name);
    const selected = useUIStore.getState().selectedFolderId;
    if (selected !== null && isSameOrBelow(selected, path)) {
      useUIStore.setState({ selectedFolderId: renamed.path + selected.slice(path.length) });
    }
  } catch (error) {
    toastError(`Could not rename the folder: ${failureReason(error)}`);
  }
}

/** Asks in the platform's confirmation box, then deletes the folder with all its notes. */
export async function deleteFolderAfterConfirm(path: string, name: string): Promise<void> {
  if (!window.confirm(`Delete "${name}"?`)) return;
  try {
    await useWorkspaceStore.getState().deleteFolder(path);
    const selected = useUIStore.getState().selectedFolderId;
    if (selected !== null && isSameOrBelow(selected, path)) useUIStore.setState({ selectedFolderId: null });
  } catch (error) {
    toastError(`Could not delete the folder: ${failureReason(error)}`);
  }
}
