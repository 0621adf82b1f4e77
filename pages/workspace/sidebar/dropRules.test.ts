import { describe, expect, it } from 'vitest';
import { decideDrop, parseDragId, type DropOutcome } from './dropRules';
import { folder, meta } from './testNotes';

const FOLDERS = [
  folder('Work', 0),
  folder('Home', 1),
  folder('Ideas', 2),
  folder('Archive', 3),
  folder('Work/Q1', 0),
  folder('Work/Q2', 1),
  folder('Work/Q3', 2),
  folder('Home/Garden', 0),
];
const NOTES = [meta('n-root'), meta('n-work', { folderPath: 'Work' }), meta('n-q1', { folderPath: 'Work/Q1' })];

const none: DropOutcome = { kind: 'none' };
const reorder = (...paths: string[]): DropOutcome => ({ kind: 'reorder-folders', paths });
const move = (noteId: string, folderPath: string | null, toast: string): DropOutcome => ({ kind: 'move-note', noteId, folderPath, toast });

describe('decideDrop', () => {
  it.each<[string, string | null, DropOutcome]>([
    // Folders among their siblings: the dragged one takes the target's place.
    ['folder-Archive', 'folder-Work', reorder('Archive', 'Work', 'Home', 'Ideas')],
    ['folder-Work', 'folder-Ideas', reorder('Home', 'Ideas', 'Work', 'Archive')],
    ['folder-Home', 'folder-Ideas', reorder('Work', 'Ideas', 'Home', 'Archive')],
    ['folder-Work/Q3', 'folder-Work/Q1', reorder('Work/Q3', 'Work/Q1', 'Work/Q2')],
    // Never into another parent, never onto itself, never onto the root targets.
    ['folder-Work/Q1', 'folder-Home', none],
    ['folder-Home/Garden', 'folder-Work/Q1', none],
    ['folder-Home', 'folder-Home', none],
    ['folder-Work', 'all-notes', none],
    ['folder-Work/Q1', 'unfiled-notes', none],
    // Notes from the tree or the list.
    ['note-n-root', 'folder-Work', move('n-root', 'Work', 'Moved note to Work')],
    ['tree-note-n-work', 'folder-Work/Q1', move('n-work', 'Work/Q1', 'Moved note to Q1')],
    ['favorite-note-n-q1', 'folder-Home', move('n-q1', 'Home', 'Moved note to Home')],
    ['note-n-work', 'unfiled-notes', move('n-work', null, 'Moved note to All Notes')],
    ['tree-note-n-q1', 'all-notes', move('n-q1', null, 'Moved note to All Notes')],
    // Already there: nothing, and so no toast.
    ['note-n-work', 'folder-Work', none],
    ['tree-note-n-root', 'all-notes', none],
    ['note-n-root', 'unfiled-notes', none],
    // Not over a target, unknown things.
    ['note-n-work', null, none],
    ['note-missing', 'folder-Home', none],
    ['note-n-work', 'folder-Gone', none],
    ['note-n-work', 'something-else', none],
    ['mystery', 'folder-Home', none],
  ])('%s dropped on %s', (active, over, expected) => {
    expect(decideDrop(active, over, NOTES, FOLDERS)).toEqual(expected);
  });

  it('orders siblings by sortOrder, not by listing order', () => {
    const folders = [folder('B', 1), folder('C', 2), folder('A', 0)];
    expect(decideDrop('folder-C', 'folder-A', [], folders)).toEqual(reorder('C', 'A', 'B'));
  });

  it('keeps folder paths with dashes and slashes whole', () => {
    expect(parseDragId('folder-my-notes/sub-folder')).toEqual({ type: 'folder', path: 'my-notes/sub-folder' });
    expect(parseDragId('tree-note-note-1')).toEqual({ type: 'note', noteId: 'note-1' });
  });
});
