import type { NoteMeta } from '../../storage/format/types';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { isContentLocked } from './contentLock';
import { usePinLockStore } from './pinLockStore';

/** Whether the vault's PIN was entered since it was opened. */
export function useVaultUnlocked(): boolean {
  return usePinLockStore((s) => s.isUnlocked);
}

/** Whether this note's content must stay out of sight now; false while there is no note. */
export function useContentLocked(note: Pick<NoteMeta, 'isLocked' | 'folderPath'> | null | undefined): boolean {
  const unlocked = useVaultUnlocked();
  const folders = useWorkspaceStore((s) => s.folders);
  return note ? isContentLocked(note, folders, unlocked) : false;
}

/** The same check outside a screen, from the stores' current state. */
export function contentLockedNow(note: Pick<NoteMeta, 'isLocked' | 'folderPath'>): boolean {
  return isContentLocked(note, useWorkspaceStore.getState().folders, usePinLockStore.getState().isUnlocked);
}

let linkNotesMemo: { notes: readonly NoteMeta[]; folders: unknown; unlocked: boolean; shown: readonly NoteMeta[] } | null = null;

/**
 * The note list as link previews may show it: a note whose content is locked has "Locked" as its
 * preview. The same list comes back while nothing changed, so hovering stays cheap.
 */
export function notesForLinkPreviews(notes: readonly NoteMeta[]): readonly NoteMeta[] {
  const folders = useWorkspaceStore.getState().folders;
  const unlocked = usePinLockStore.getState().isUnlocked;
  const memo = linkNotesMemo;
  if (memo && memo.notes === notes && memo.folders === folders && memo.unlocked === unlocked) return memo.shown;
  const shown = unlocked ? notes : notes.map((note) => (isContentLocked(note, folders, false) ? { ...note, preview: 'Locked' } : note));
  linkNotesMemo = { notes, folders, unlocked, shown };
  return shown;
}

/**
 * Runs an action that copies a note's content elsewhere (duplicate, template): at once when the
 * content may be seen, otherwise after the PIN was entered.
 */
export function afterContentUnlocked(note: Pick<NoteMeta, 'isLocked' | 'folderPath'>, action: () => void): void {
  if (contentLockedNow(note)) useUIStore.getState().openPinModal(action);
  else action();
}
