import { describe, expect, it } from 'vitest';
import { buildTreeRows, type TreeInput, type TreeRow } from './treeRows';
import { folder, meta } from './testNotes';

const day = (d: number) => `2025-01-${String(d).padStart(2, '0')}T12:00:00.000Z`;

// Listing order differs from sortOrder on purpose: tree order follows sortOrder.
const FOLDERS = [
  folder('Work', 1),
  folder('Home', 0, { color: 'red' }),
  folder('Work/Q2', 1),
  folder('Work/Q1', 0),
  folder('Private', 2, { isLocked: true }),
  folder('Private/Open', 0),
];
const NOTES = [
  meta('w-old', { title: 'Old', folderPath: 'Work', updatedAt: day(1), tags: ['a', 'b', 'c'] }),
  meta('w-new', { title: 'New', folderPath: 'Work', updatedAt: day(5), isLocked: true }),
  meta('q1', { title: 'Q1 plan', folderPath: 'Work/Q1', updatedAt: day(2), isPinned: true }),
  meta('secret', { title: 'Secret', folderPath: 'Private', updatedAt: day(3) }),
  meta('open', { title: 'Open', folderPath: 'Private/Open', updatedAt: day(3) }),
  meta('r-b', { title: 'beta', updatedAt: day(9), isPinned: true }),
  meta('r-a', { title: 'Alpha', updatedAt: day(4) }),
];

const BASE: TreeInput = {
  notes: NOTES,
  folders: FOLDERS,
  sortOrder: 'title',
  collapsed: new Set(),
  favoritesOpen: false,
  unfiledOpen: true,
  vaultUnlocked: false,
};

/** One line per row: kind, then what the row shows. */
function describeRow(row: TreeRow): string {
  switch (row.kind) {
    case 'all-notes':
    case 'favorites':
    case 'unfiled':
      return `${row.kind} ${row.count}${'open' in row ? (row.open ? ' open' : ' folded') : ''}`;
    case 'folder':
      return `${'  '.repeat(row.level)}${row.folder.name} ${row.color} ${row.noteCount}${row.open ? '' : ' folded'}${row.hidden ? ' hidden' : ''}`;
    case 'folder-locked':
      return `${'  '.repeat(row.level)}  Folder locked`;
    case 'note':
      return `  ${row.note.title} @${row.indent}${row.dot ? ` dot:${row.dot}` : ''}${row.tags.length ? ` [${row.tags}]` : ''}${row.locked ? ' locked' : ''}`;
    default:
      return row.kind;
  }
}

const tree = (input: Partial<TreeInput> = {}) => buildTreeRows({ ...BASE, ...input }).map(describeRow);

describe('buildTreeRows', () => {
  it('lays out the whole tree of a locked vault', () => {
    expect(tree()).toEqual([
      'all-notes 7',
      'favorites 2 folded',
      'folders-header',
      'Home red 0',
      'Work green 2',
      '  Q1 orange 1',
      '  Q1 plan @48',
      '  Q2 purple 0',
      '  New @32 locked',
      '  Old @32 [a,b]',
      'Private orange 1 hidden',
      '  Open purple 1',
      '  Open @48',
      '  Folder locked',
      'unfiled 2 open',
      '  Alpha @38',
      '  beta @38',
      'trash',
    ]);
  });

  it('shows locked notes and folders plainly once the vault is unlocked', () => {
    const rows = tree({ vaultUnlocked: true });
    expect(rows).toContain('  New @32');
    expect(rows).toContain('Private orange 1');
    expect(rows.slice(rows.indexOf('  Open @48') + 1, rows.indexOf('unfiled 2 open'))).toEqual(['  Secret @32']);
  });

  it('lists favorites in the list order with their folder\'s colour', () => {
    const rows = tree({ favoritesOpen: true });
    // Dots use the folder's index in the listing (Work/Q1 is 3rd: purple), none at the root.
    expect(rows.slice(1, 4)).toEqual(['favorites 2 open', '  beta @38', '  Q1 plan @38 dot:purple']);
    expect(tree({ favoritesOpen: true, sortOrder: 'updated' }).slice(2, 4)).toEqual(['  beta @38', '  Q1 plan @38 dot:purple']);
  });

  it('has no Favorites row without pinned notes', () => {
    const unpinned = NOTES.map((n) => ({ ...n, isPinned: false }));
    expect(tree({ notes: unpinned }).some((row) => row.startsWith('favorites'))).toBe(false);
  });

  it('hides the contents of folded folders and a folded Unfiled', () => {
    expect(tree({ collapsed: new Set(['Work', 'Private']), unfiledOpen: false })).toEqual([
      'all-notes 7',
      'favorites 2 folded',
      'folders-header',
      'Home red 0',
      'Work green 2 folded',
      'Private orange 1 folded hidden',
      'unfiled 2 folded',
      'trash',
    ]);
  });

  it('keeps a folder whose parent is not listed, at the root', () => {
    const rows = tree({ folders: [folder('Lost/Child', 0)], notes: [] });
    expect(rows).toEqual(['all-notes 0', 'folders-header', 'Child blue 0', 'unfiled 0 open', 'trash']);
  });
});
