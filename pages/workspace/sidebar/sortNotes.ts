// Which notes a list shows and in what order.
import type { NoteMeta } from '../../storage/format/types';
import type { NoteSortOrder } from '../../state/uiStore';

const titleOrder = new Intl.Collator(undefined, { sensitivity: 'base' });

const displayTitle = (note: NoteMeta) => note.title || 'Untitled';

function time(iso: string): number {
  const value = Date.parse(iso);
  return Number.isNaN(value) ? 0 : value;
}

/**
 * The notes in `order`: newest `updatedAt` or `createdAt` first, titles in the locale's order
 * (letter case and accents not regarded), or "manual", the given order unchanged. Ties keep the
 * given order. With `pinnedFirst` (default) pinned notes come before the others.
 */
export function sortNotes(notes: readonly NoteMeta[], order: NoteSortOrder, { pinnedFirst = true } = {}): NoteMeta[] {
  let sorted: NoteMeta[];
  if (order === 'updated' || order === 'created') {
    const field = order === 'updated' ? 'updatedAt' : 'createdAt';
    // Keys computed once: parsing inside the comparator would parse each date ~log n times.
    const keyed = notes.map((note, index) => ({ note, index, key: time(note[field]) }));
    keyed.sort((a, b) => b.key - a.key || a.index - b.index);
    sorted = keyed.map((entry) => entry.note);
  } else if (order === 'title') {
    sorted = [...notes].sort((a, b) => titleOrder.compare(displayTitle(a), displayTitle(b)));
  } else {
    sorted = [...notes];
  }
  if (!pinnedFirst) return sorted;
  return [...sorted.filter((note) => note.isPinned), ...sorted.filter((note) => !note.isPinned)];
}

/** The notes of the note list: all, or those directly in the selected folder; pinned first. */
export function listedNotes(notes: readonly NoteMeta[], folderPath: string | null, order: NoteSortOrder): NoteMeta[] {
  const shown = folderPath === null ? notes : notes.filter((note) => note.folderPath === folderPath);
  return sortNotes(shown, order);
}
