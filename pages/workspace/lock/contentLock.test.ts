import { describe, expect, it } from 'vitest';
import { isContentLocked, isFolderContentLocked } from './contentLock';

const folders = [
  { path: 'Private', isLocked: true },
  { path: 'Work', isLocked: false },
];

describe('isContentLocked', () => {
  it.each([
    ['a locked note while the vault is locked', { isLocked: true, folderPath: null }, false, true],
    ['a plain note in a locked folder', { isLocked: false, folderPath: 'Private' }, false, true],
    ['a plain note in an open folder', { isLocked: false, folderPath: 'Work' }, false, false],
    ['a locked note once the vault is unlocked', { isLocked: true, folderPath: 'Private' }, true, false],
  ])('%s', (_name, note, unlocked, expected) => {
    expect(isContentLocked(note, folders, unlocked)).toBe(expected);
  });

  it('locks a folder only until the vault is unlocked', () => {
    expect(isFolderContentLocked('Private', folders, false)).toBe(true);
    expect(isFolderContentLocked('Private', folders, true)).toBe(false);
    expect(isFolderContentLocked('Work', folders, false)).toBe(false);
  });
});
