// Changing lock flags from the note and folder context menus.
import type { Folder, NoteMeta } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../notes/noteStore';
import { usePinLockStore } from './pinLockStore';

function reportFailure(action: string, error: unknown): void {
  const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
  useToastStore.getState().addToast(`Could not ${action}: ${reason}`, 'error');
}

/**
 * Sets or clears a lock flag. Locking needs a PIN to exist (the dialog creates one first);
 * unlocking needs the vault unlocked (the dialog asks for the PIN first). Otherwise the flag
 * changes at once.
 */
export function changeLockFlag(lock: boolean, action: string, write: () => Promise<unknown>): void {
  const run = () => {
    write().catch((error) => reportFailure(action, error));
  };
  const { hasPinSet, isUnlocked } = usePinLockStore.getState();
  const ready = lock ? hasPinSet : isUnlocked;
  if (ready) run();
  else useUIStore.getState().openPinModal(run);
}

/** "Lock note" / "Unlock note". */
export function toggleNoteLock(note: Pick<NoteMeta, 'id' | 'isLocked'>): void {
  const lock = !note.isLocked;
  changeLockFlag(lock, lock ? 'lock the note' : 'unlock the note', async () => {
    // The list entry may have changed while the dialog was open: write the wanted state only.
    const current = useNoteStore.getState().notes.find((entry) => entry.id === note.id);
    if (current && current.isLocked !== lock) await useNoteStore.getState().toggleLock(note.id);
  });
}

/** "Lock folder" / "Unlock folder". */
export function toggleFolderLock(folder: Pick<Folder, 'path' | 'isLocked'>): void {
  const locked = !folder.isLocked;
  changeLockFlag(locked, locked ? 'lock the folder' : 'unlock the folder', () =>
    useWorkspaceStore.getState().updateFolderMeta(folder.path, { locked }),
  );
}

/** The "Unlock" button of the editor's lock screen: the editor shows the note once unlocked. */
export function requestUnlock(): void {
  useUIStore.getState().openPinModal();
}
