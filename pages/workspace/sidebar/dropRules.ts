// What dropping a dragged note or folder does. Drag identities: a note of the tree
// "tree-note-<id>" ("favorite-note-<id>" for its copy under Favorites, since one note may stand
// twice in the tree), a note of the list "note-<id>", a folder "folder-<path>"; the drop targets
// "all-notes" and "unfiled-notes" both stand for the vault root.
import type { Folder, NoteMeta } from '../../storage/format/types';
import { folderName } from '../notes/folderTree';

export const ALL_NOTES_TARGET = 'all-notes';
export const UNFILED_TARGET = 'unfiled-notes';

export const treeNoteDragId = (id: string) => `tree-note-${id}`;
export const favoriteNoteDragId = (id: string) => `favorite-note-${id}`;
export const listNoteDragId = (id: string) => `note-${id}`;
export const folderDragId = (path: string) => `folder-${path}`;

export type DragSubject = { type: 'note'; noteId: string } | { type: 'folder'; path: string };

/** What a drag identity names; null for anything else. */
export function parseDragId(id: string): DragSubject | null {
  if (id.startsWith('tree-note-')) return { type: 'note', noteId: id.slice('tree-note-'.length) };
  if (id.startsWith('favorite-note-')) return { type: 'note', noteId: id.slice('favorite-note-'.length) };
  if (id.startsWith('note-')) return { type: 'note', noteId: id.slice('note-'.length) };
  if (id.startsWith('folder-')) return { type: 'folder', path: id.slice('folder-'.length) };
  return null;
}

export type DropOutcome =
  | { kind: 'none' }
  /** Store this order of one parent's children (`reorderFolders`). */
  | { kind: 'reorder-folders'; paths: string[] }
  /** Move the note (`moveNoteToFolder`, null: the root) and show `toast` as a success. */
  | { kind: 'move-note'; noteId: string; folderPath: string | null; toast: string };

const NOTHING: DropOutcome = { kind: 'none' };

/** The parent as the tree shows it: a folder whose parent is not listed stands at the root. */
function shownParent(folder: Folder, known: ReadonlySet<string>): string | null {
  return folder.parentPath !== null && known.has(folder.parentPath) ? folder.parentPath : null;
}

/** The children of `parent` in `sortOrder` order, ties in listing order. */
function siblingsOf(parent: string | null, folders: readonly Folder[], known: ReadonlySet<string>): Folder[] {
  return folders.filter((f) => shownParent(f, known) === parent).sort((a, b) => a.sortOrder - b.sortOrder);
}

/**
 * The effect of dropping `activeId` on `overId` (null: over no target).
 * - A folder on a folder: only different folders with the same parent; the dragged one takes the
 *   target's place among their siblings and the ones in between shift by one.
 * - A note on a folder, "all-notes" or "unfiled-notes": a move, unless it is there already.
 * Anything else does nothing.
 */
export function decideDrop(activeId: string, overId: string | null, notes: readonly NoteMeta[], folders: readonly Folder[]): DropOutcome {
  if (overId === null) return NOTHING;
  const subject = parseDragId(activeId);
  if (!subject) return NOTHING;
  const known = new Set(folders.map((f) => f.path));

  const target: { folder: string | null } | null =
    overId === ALL_NOTES_TARGET || overId === UNFILED_TARGET
      ? { folder: null }
      : overId.startsWith('folder-') && known.has(overId.slice('folder-'.length))
        ? { folder: overId.slice('folder-'.length) }
        : null;
  if (!target) return NOTHING;

  if (subject.type === 'folder') {
    const dragged = folders.find((f) => f.path === subject.path);
    const onto = target.folder === null ? undefined : folders.find((f) => f.path === target.folder);
    if (!dragged || !onto || dragged.path === onto.path) return NOTHING;
    const parent = shownParent(dragged, known);
    if (parent !== shownParent(onto, known)) return NOTHING;
    const order = siblingsOf(parent, folders, known).map((f) => f.path);
    const from = order.indexOf(dragged.path);
    const to = order.indexOf(onto.path);
    order.splice(from, 1);
    order.splice(to, 0, dragged.path);
    return { kind: 'reorder-folders', paths: order };
  }

  const note = notes.find((n) => n.id === subject.noteId);
  if (!note || note.folderPath === target.folder) return NOTHING;
  return {
    kind: 'move-note',
    noteId: note.id,
    folderPath: target.folder,
    toast: target.folder === null ? 'Moved note to All Notes' : `Moved note to ${folderName(target.folder, folders)}`,
  };
}
