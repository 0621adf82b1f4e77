// Pure helpers over the folder list: tree order, unique names, colours.
import { FOLDER_COLORS, type Folder, type FolderColor } from '../../storage/format/types';

export interface FolderRow {
  folder: Folder;
  /** 0 for root folders. */
  level: number;
}

/** Every folder as a tree, depth first; siblings by `sortOrder`, ties in listing order. */
export function folderTreeRows(folders: readonly Folder[]): FolderRow[] {
  const known = new Set(folders.map((f) => f.path));
  const children = new Map<string | null, Folder[]>();
  for (const folder of folders) {
    // A folder whose parent is not listed is shown at the root rather than lost.
    const parent = folder.parentPath !== null && known.has(folder.parentPath) ? folder.parentPath : null;
    const list = children.get(parent) ?? [];
    list.push(folder);
    children.set(parent, list);
  }
  const rows: FolderRow[] = [];
  const visit = (parent: string | null, level: number) => {
    const list = [...(children.get(parent) ?? [])].sort((a, b) => a.sortOrder - b.sortOrder);
    for (const folder of list) {
      rows.push({ folder, level });
      visit(folder.path, level + 1);
    }
  };
  visit(null, 0);
  return rows;
}

/** `base`, or `base` followed by " 2", " 3"... : the first name no folder of the vault has. */
export function uniqueFolderName(base: string, folders: readonly Folder[]): string {
  const taken = new Set(folders.map((f) => f.name));
  if (!taken.has(base)) return base;
  for (let n = 2; ; n++) if (!taken.has(`${base} ${n}`)) return `${base} ${n}`;
}

/** The folder's stored colour, else the palette colour of its position. */
export function folderColor(folder: Folder, position: number): FolderColor {
  return folder.color ?? FOLDER_COLORS[((position % FOLDER_COLORS.length) + FOLDER_COLORS.length) % FOLDER_COLORS.length];
}

/** The display name of a folder path: its folder's name, else its last segment. */
export function folderName(path: string, folders: readonly Folder[]): string {
  return folders.find((f) => f.path === path)?.name ?? path.split('/').pop() ?? path;
}
