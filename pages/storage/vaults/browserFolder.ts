// Reaching a browser vault's folder: the one just chosen in the picker, or the one kept from an
// earlier visit when the browser still grants access to it.
import type { FolderHandleStore } from './folderHandles';
import { FolderAccessError } from './vaultOpener';

/** What the opener needs of the browser file-system adapter. */
export interface BrowserFolderRoot {
  takePickedFolder(name: string): FileSystemDirectoryHandle | null;
  openFolder(handle: FileSystemDirectoryHandle): void;
}

type ReadWrite = { mode: 'readwrite' };
/** Permission methods of a handle; Chromium has them, other engines may not. */
type PermissionHandle = FileSystemDirectoryHandle & {
  queryPermission?: (descriptor: ReadWrite) => Promise<PermissionState>;
  requestPermission?: (descriptor: ReadWrite) => Promise<PermissionState>;
};

const READ_WRITE: ReadWrite = { mode: 'readwrite' };

/** The kept folder is fine, but the browser wants the user's word before handing it back. */
export class FolderPermissionError extends FolderAccessError {
  constructor(vaultPath: string, handle: PermissionHandle) {
    super(vaultPath, `Your browser asks you to confirm that Scrivlo may open the folder "${handle.name}" again.`, {
      folderName: handle.name,
      // Called straight from the click: the browser shows its prompt only during a user action.
      request: async () => (await handle.requestPermission?.(READ_WRITE)) === 'granted',
    });
    this.name = 'FolderPermissionError';
  }
}

/** The kept folder is no longer where it was. */
export class FolderGoneError extends FolderAccessError {
  constructor(vaultPath: string) {
    super(vaultPath, `The folder "${vaultPath}" could not be found. It may have been moved, renamed or deleted. Choose it again to continue.`);
    this.name = 'FolderGoneError';
  }
}

async function permissionOf(handle: PermissionHandle): Promise<PermissionState> {
  if (typeof handle.queryPermission !== 'function') return 'granted';
  try {
    return await handle.queryPermission(READ_WRITE);
  } catch {
    return 'denied';
  }
}

/** Fails with `FolderGoneError` when the folder was removed, with the browser's error otherwise. */
async function checkReachable(handle: FileSystemDirectoryHandle, vaultPath: string): Promise<void> {
  try {
    await handle.keys().next();
  } catch (error) {
    if (error instanceof DOMException && error.name === 'NotFoundError') throw new FolderGoneError(vaultPath);
    throw new FolderAccessError(vaultPath);
  }
}

/** Keeps the folder just chosen again for a vault in place of the one it had. */
export async function keepChosenFolder(vaultId: string, name: string, root: BrowserFolderRoot, handles: FolderHandleStore): Promise<void> {
  const picked = root.takePickedFolder(name);
  if (picked) await handles.put(vaultId, picked);
}

/**
 * Makes the vault's folder the adapter's root, or fails with a `FolderAccessError` that says
 * what the user can do. A new vault takes the folder just chosen in the picker and keeps it;
 * a vault with a kept folder never takes a picked one (the Add Vault dialog may have been
 * left after picking).
 */
export async function reachBrowserFolder(
  vault: { id: string; vaultPath: string },
  root: BrowserFolderRoot,
  handles: FolderHandleStore,
): Promise<void> {
  const kept = (await handles.get(vault.id)) as PermissionHandle | null;
  if (!kept) {
    const picked = root.takePickedFolder(vault.vaultPath);
    if (!picked) throw new FolderAccessError(vault.vaultPath);
    root.openFolder(picked);
    await handles.put(vault.id, picked);
    return;
  }
  const permission = await permissionOf(kept);
  if (permission === 'prompt') throw new FolderPermissionError(vault.vaultPath, kept);
  if (permission !== 'granted') throw new FolderAccessError(vault.vaultPath);
  await checkReachable(kept, vault.vaultPath);
  root.openFolder(kept);
}
