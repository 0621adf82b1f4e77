// Locked notes and folders never go to a provider: every AI path asks here first.
import type { NoteMeta } from '../storage/format/types';
import { useWorkspaceStore } from '../state/workspaceStore';
import { isContentLocked, isFolderContentLocked } from '../workspace/lock/contentLock';
import { usePinLockStore } from '../workspace/lock/pinLockStore';

const unlocked = () => usePinLockStore.getState().isUnlocked;

export function noteLockedForAI(note: Pick<NoteMeta, 'isLocked' | 'folderPath'>): boolean {
  return isContentLocked(note, useWorkspaceStore.getState().folders, unlocked());
}

export function folderLockedForAI(folderPath: string): boolean {
  return isFolderContentLocked(folderPath, useWorkspaceStore.getState().folders, unlocked());
}

/** For screens: re-renders when the lock or the folders change. */
export function useFolderLockedForAI(folderPath: string): boolean {
  const isUnlocked = usePinLockStore((s) => s.isUnlocked);
  const folders = useWorkspaceStore((s) => s.folders);
  return isFolderContentLocked(folderPath, folders, isUnlocked);
}
