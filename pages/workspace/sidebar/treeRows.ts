// The sidebar's folder tree as a flat list of rows, so that it can be drawn in a window.
import type { Folder, FolderColor, NoteMeta } from '../../storage/format/types';
import type { NoteSortOrder } from '../../state/uiStore';
import { isFolderContentLocked } from '../lock/contentLock';
import { folderColor } from '../notes/folderTree';
import { sortNotes } from './sortNotes';

export type TreeNoteSection = 'favorites' | 'folder' | 'unfiled';

export type TreeRow =
  | { kind: 'all-notes'; key: string; count: number }
  | { kind: 'favorites'; key: string; count: number; open: boolean }
  | { kind: 'folders-header'; key: string }
  | {
      kind: 'folder';
      key: string;
      folder: Folder;
      level: number;
      color: FolderColor;
      /** Notes directly in the folder. */
      noteCount: number;
      open: boolean;
      /** Locked, and the vault is not unlocked: its notes are not shown. */
      hidden: boolean;
    }
  | { kind: 'folder-locked'; key: string; level: number }
  | { kind: 'unfiled'; key: string; count: number; open: boolean }
  | {
      kind: 'note';
      key: string;
      note: NoteMeta;
      section: TreeNoteSection;
      /** Left padding in pixels. */
      indent: number;
      /** Favorites: the colour of the note's folder (null at the root). */
      dot: FolderColor | null;
      /** At most two, for notes inside folders. */
      tags: string[];
      /** Locked itself, and the vault is not unlocked. */
      locked: boolean;
    }
  | { kind: 'trash'; key: string };

export interface TreeInput {
  notes: readonly NoteMeta[];
  /** The workspace store's folder list, in listing order. */
  folders: readonly Folder[];
  sortOrder: NoteSortOrder;
  /** Folders the user folded; every folder starts unfolded. */
  collapsed: ReadonlySet<string>;
  favoritesOpen: boolean;
  unfiledOpen: boolean;
  vaultUnlocked: boolean;
}

/**
 * Rows top to bottom: All Notes; Favorites (only with pinned notes) and, unfolded, the pinned
 * notes in the list's order; the Folders header; the folders depth first, siblings by
 * `sortOrder`, each unfolded one followed by its subfolders and then its notes newest first (or
 * "Folder locked"); Unfiled and, unfolded, the root notes in the list's order; Trash.
 */
export function buildTreeRows(input: TreeInput): TreeRow[] {
  const { notes, folders, sortOrder, collapsed, vaultUnlocked } = input;
  const rows: TreeRow[] = [{ kind: 'all-notes', key: 'all-notes', count: notes.length }];

  const listIndex = new Map(folders.map((folder, index) => [folder.path, index]));
  const known = new Set(listIndex.keys());
  const byFolder = new Map<string | null, NoteMeta[]>();
  for (const note of notes) {
    const folder = note.folderPath;
    const list = byFolder.get(folder) ?? [];
    list.push(note);
    byFolder.set(folder, list);
  }
  const treeNote = (note: NoteMeta, section: TreeNoteSection, indent: number, dot: FolderColor | null, tags: string[]): TreeRow => ({
    kind: 'note',
    key: `${section}:${note.id}`,
    note,
    section,
    indent,
    dot,
    tags,
    locked: note.isLocked && !vaultUnlocked,
  });

  const pinned = notes.filter((note) => note.isPinned);
  if (pinned.length > 0) {
    rows.push({ kind: 'favorites', key: 'favorites', count: pinned.length, open: input.favoritesOpen });
    if (input.favoritesOpen) {
      for (const note of sortNotes(pinned, sortOrder, { pinnedFirst: false })) {
        const index = note.folderPath === null ? undefined : listIndex.get(note.folderPath);
        const dot = index === undefined ? null : folderColor(folders[index], index);
        rows.push(treeNote(note, 'favorites', 38, dot, []));
      }
    }
  }

  rows.push({ kind: 'folders-header', key: 'folders-header' });
  const children = new Map<string | null, Folder[]>();
  for (const folder of folders) {
    // A folder whose parent is not listed is shown at the root rather than lost.
    const parent = folder.parentPath !== null && known.has(folder.parentPath) ? folder.parentPath : null;
    const list = children.get(parent) ?? [];
    list.push(folder);
    children.set(parent, list);
  }
  // Colour positions: root folders 0, 1, 2...; the children of a folder at p are p + 1, p + 2...
  const visit = (parent: string | null, level: number, base: number) => {
    const list = [...(children.get(parent) ?? [])].sort((a, b) => a.sortOrder - b.sortOrder);
    list.forEach((folder, i) => {
      const position = base + i;
      const own = byFolder.get(folder.path) ?? [];
      const open = !collapsed.has(folder.path);
      const hidden = isFolderContentLocked(folder.path, folders, vaultUnlocked);
      rows.push({
        kind: 'folder',
        key: `folder:${folder.path}`,
        folder,
        level,
        color: folderColor(folder, position),
        noteCount: own.length,
        open,
        hidden,
      });
      if (!open) return;
      visit(folder.path, level + 1, position + 1);
      if (hidden) rows.push({ kind: 'folder-locked', key: `locked:${folder.path}`, level });
      else for (const note of sortNotes(own, 'updated', { pinnedFirst: false })) rows.push(treeNote(note, 'folder', 16 * level + 32, null, note.tags.slice(0, 2)));
    });
  };
  visit(null, 0, 0);

  const unfiled = byFolder.get(null) ?? [];
  rows.push({ kind: 'unfiled', key: 'unfiled', count: unfiled.length, open: input.unfiledOpen });
  if (input.unfiledOpen) for (const note of sortNotes(unfiled, sortOrder, { pinnedFirst: false })) rows.push(treeNote(note, 'unfiled', 38, null, []));

  rows.push({ kind: 'trash', key: 'trash' });
  return rows;
}
