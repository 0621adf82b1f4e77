import { describe, expect, it } from 'vitest';
import type { NoteSortOrder } from '../../state/uiStore';
import { listedNotes, sortNotes } from './sortNotes';
import { meta } from './testNotes';

const day = (d: number) => `2025-01-${String(d).padStart(2, '0')}T12:00:00.000Z`;

// In the note store's order ("manual"): c was created last but edited first.
const NOTES = [
  meta('a', { title: 'banana', createdAt: day(1), updatedAt: day(9) }),
  meta('b', { title: 'Äpple', createdAt: day(2), updatedAt: day(3), isPinned: true }),
  meta('c', { title: 'apple', createdAt: day(8), updatedAt: day(2) }),
  meta('d', { title: '', createdAt: day(4), updatedAt: day(7) }),
  meta('e', { title: 'Apple', createdAt: day(5), updatedAt: day(5) }),
  meta('f', { title: 'cherry', createdAt: day(6), updatedAt: day(8), isPinned: true }),
];

describe('sortNotes', () => {
  it.each<[NoteSortOrder, boolean, string]>([
    ['updated', true, 'f b | a d e c'],
    ['created', true, 'f b | c e d a'],
    // Case and accents are not regarded: apple, Apple and Äpple stand together, ties kept in order.
    ['title', true, 'b f | c e a d'],
    ['manual', true, 'b f | a c d e'],
    ['updated', false, 'a f d e b c'],
    ['title', false, 'b c e a f d'],
    ['manual', false, 'a b c d e f'],
  ])('orders by %s (pinned first: %s)', (order, pinnedFirst, expected) => {
    const ids = sortNotes(NOTES, order, { pinnedFirst }).map((n) => n.id);
    const pinned = pinnedFirst ? NOTES.filter((n) => n.isPinned).length : 0;
    const shown = pinnedFirst ? `${ids.slice(0, pinned).join(' ')} | ${ids.slice(pinned).join(' ')}` : ids.join(' ');
    expect(shown).toBe(expected);
  });

  it('sorts an empty title as "Untitled"', () => {
    const notes = [meta('x', { title: 'Zebra' }), meta('y', { title: '' }), meta('z', { title: 'Apple' })];
    expect(sortNotes(notes, 'title').map((n) => n.id)).toEqual(['z', 'y', 'x']);
  });

  it('puts unreadable dates last without disturbing the rest', () => {
    const notes = [meta('x', { updatedAt: 'garbage' }), meta('y', { updatedAt: day(1) }), meta('z', { updatedAt: day(2) })];
    expect(sortNotes(notes, 'updated').map((n) => n.id)).toEqual(['z', 'y', 'x']);
  });

  it('leaves its input untouched', () => {
    const copy = [...NOTES];
    sortNotes(NOTES, 'title');
    expect(NOTES).toEqual(copy);
  });
});

describe('listedNotes', () => {
  it('lists a folder\'s own notes only, not those of its subfolders', () => {
    const notes = [
      meta('root'),
      meta('work', { folderPath: 'Work' }),
      meta('sub', { folderPath: 'Work/Q1' }),
      meta('pinned', { folderPath: 'Work', isPinned: true }),
    ];
    expect(listedNotes(notes, 'Work', 'manual').map((n) => n.id)).toEqual(['pinned', 'work']);
    expect(listedNotes(notes, null, 'manual').map((n) => n.id)).toEqual(['pinned', 'root', 'work', 'sub']);
  });
});
