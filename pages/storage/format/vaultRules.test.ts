// Which vault entries are notes, folders and reportable changes.
import { describe, expect, it } from 'vitest';
import { DEFAULT_IGNORE_PATTERNS, isListedFolder, isNoteFileName, isSkippedWhenIndexing, isWatchedNotePath } from './vaultRules';

const ignore = DEFAULT_IGNORE_PATTERNS;

describe('indexing', () => {
  it.each([
    ['node_modules', true, true],
    ['.git', true, true],
    ['.DS_Store', false, true],
    ['.scrivlo', true, true],
    ['_templates', true, true],
    ['.scrivlo', false, false],
    ['_templates', false, false],
    ['.hidden', true, false],
    ['notes', true, false],
    ['node_modules.md', false, false],
  ])('%s (directory: %s) is skipped: %s', (name, isDirectory, skipped) => {
    expect(isSkippedWhenIndexing(name, isDirectory, ignore)).toBe(skipped);
  });

  it('compares ignore patterns as whole names', () => {
    expect(isSkippedWhenIndexing('build', true, ['build*'])).toBe(false);
    expect(isSkippedWhenIndexing('build*', true, ['build*'])).toBe(true);
  });

  it.each([
    ['note.md', true],
    ['note.MD', false],
    ['note.markdown', false],
    ['note.md.txt', false],
    ['.md', true],
  ])('%s is a note: %s', (name, isNote) => {
    expect(isNoteFileName(name)).toBe(isNote);
  });
});

describe('folder listing', () => {
  it.each([
    ['notes', true],
    ['_templates', true],
    ['.hidden', false],
    ['.scrivlo', false],
    ['node_modules', false],
  ])('%s is listed: %s', (name, listed) => {
    expect(isListedFolder(name, ignore)).toBe(listed);
  });
});

describe('watching', () => {
  it.each([
    ['note.md', true],
    ['a/b/note.md', true],
    ['./a/note.md', true],
    ['a/note.txt', false],
    ['.scrivlo/trash/note.md', false],
    ['a/.scrivlo-copy/note.md', false],
    ['.hidden/note.md', false],
    ['a/.note.md', false],
    ['../note.md', false],
    ['_templates/meeting.md', false],
  ])('%s is reported: %s', (path, reported) => {
    expect(isWatchedNotePath(path)).toBe(reported);
  });
});
