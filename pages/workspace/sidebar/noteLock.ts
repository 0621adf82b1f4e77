// What a locked vault asks for before a note of the tree or the list opens.
import type { NoteMeta } from '../../storage/format/types';

/**
 * Whether opening the note asks for the PIN first: only a note locked by its own flag does; one
 * locked through its folder opens to the editor's lock screen.
 */
export function needsPinToOpen(note: Pick<NoteMeta, 'isLocked'>, vaultUnlocked: boolean): boolean {
  return note.isLocked && !vaultUnlocked;
}
