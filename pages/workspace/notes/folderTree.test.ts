import { describe, expect, it } from 'vitest';
import type { Folder } from '../../storage/format/types';
import { folderTreeRows, uniqueFolderName } from './folderTree';

const folder = (path: string, sortOrder = 0): Folder => {
  const cut = path.lastIndexOf('/');
  return { path, name: path.slice(cut + 1), parentPath: cut < 0 ? null : path.slice(0, cut), sortOrder, color: null, icon: null, isLocked: false };
};

describe('folder tree order', () => {
  it('lists children under their parent, siblings by sort order, ties in listing order', () => {
    const rows = folderTreeRows([folder('B', 1), folder('A', 0), folder('B/y', 0), folder('B/x', 0), folder('A/z', 5)]);
    expect(rows.map((r) => `${'  '.repeat(r.level)}${r.folder.path}`)).toEqual(['A', '  A/z', 'B', '  B/y', '  B/x']);
  });
});

describe('unique folder names across the vault', () => {
  it('adds 2, 3... when the name is taken anywhere in the vault', () => {
    const folders = [folder('Work'), folder('Work/New Subfolder')];
    expect(uniqueFolderName('New Subfolder', [])).toBe('New Subfolder');
    expect(uniqueFolderName('New Subfolder', folders)).toBe('New Subfolder 2');
    expect(uniqueFolderName('New Subfolder', [...folders, folder('Home/New Subfolder 2')])).toBe('New Subfolder 3');
  });
});
