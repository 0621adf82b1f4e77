// File-name stems, free note file names and vault path helpers.
import { describe, expect, it } from 'vitest';
import { baseName, joinVaultPath, parentPath, slugify, uniqueNoteFileName } from './fileNames';

describe('slugify', () => {
  it.each([
    ['Meeting Notes', 'meeting-notes'],
    ['  Spaced \t out\n title  ', 'spaced-out-title'],
    ['Café notes', 'caf-notes'],
    ['日本語のノート', 'untitled'],
    ['', 'untitled'],
    ['---', 'untitled'],
    ['🎉 Party 🎉', 'party'],
    ['a/b\\c', 'abc'],
    ['../../etc/passwd', 'etcpasswd'],
    ['What? <Now>: "yes" | no*', 'what-now-yes-no'],
    ['multiple --- dashes', 'multiple-dashes'],
    ['-leading and trailing-', 'leading-and-trailing'],
    ['Version 2.0 (final)', 'version-20-final'],
    ['İstanbul Straße', 'istanbul-strae'],
  ])('%j gives %j', (title, stem) => {
    expect(slugify(title)).toBe(stem);
  });

  it('keeps at most 200 characters, a dash left by the cut included', () => {
    expect(slugify('a'.repeat(250))).toBe('a'.repeat(200));
    expect(slugify('a'.repeat(199) + ' b')).toBe('a'.repeat(199) + '-');
  });
});

describe('uniqueNoteFileName', () => {
  it.each([
    ['a free name', 'Ideas', [], 'ideas.md'],
    ['a taken name', 'Ideas', ['ideas.md'], 'ideas-2.md'],
    ['several taken names', 'Ideas', ['ideas.md', 'ideas-2.md', 'ideas-3.md'], 'ideas-4.md'],
    ['a name taken in another letter case', 'Foo', ['Foo.md'], 'foo-2.md'],
    ['a second Untitled', 'Untitled', ['untitled.md'], 'untitled-2.md'],
    ['other names only', 'Ideas', ['ideas-2.md', 'notes.md'], 'ideas.md'],
  ])('gives %s', (_name, title, taken, fileName) => {
    expect(uniqueNoteFileName(title, taken)).toBe(fileName);
  });
});

describe('vault paths', () => {
  it.each([
    ['a/b/n.md', 'n.md', 'a/b'],
    ['n.md', 'n.md', null],
  ])('%s has name %s in %s', (path, name, parent) => {
    expect(baseName(path)).toBe(name);
    expect(parentPath(path)).toBe(parent);
  });

  it('joins at the root and in folders', () => {
    expect(joinVaultPath(null, 'n.md')).toBe('n.md');
    expect(joinVaultPath('', 'n.md')).toBe('n.md');
    expect(joinVaultPath('a/b', 'n.md')).toBe('a/b/n.md');
  });
});
