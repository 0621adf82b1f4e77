import { describe, expect, it } from 'vitest';
import { comparableText, lineDiff, versionBodyHtml } from './lineDiff';

const rows = (oldText: string, newText: string) => lineDiff(oldText, newText).map((l) => `${l.type[0]} ${l.content}`);

describe('lineDiff', () => {
  it.each([
    ['a replaced line', 'a\nb\nc\n', 'a\nB\nc\n', ['u a', 'r b', 'a B', 'u c']],
    ['identical texts', 'a\n\nb\n', 'a\n\nb\n', ['u a', 'u ', 'u b']],
    ['an added last line', 'a\n', 'a\nb\n', ['u a', 'a b']],
    ['a removed first line', 'x\na\n', 'a\n', ['r x', 'u a']],
    ['CRLF against LF lines', 'a\r\n', 'a\n', ['r a\r', 'a a']],
    ['a missing final break', 'a\nb', 'a\nb\n', ['u a', 'r b', 'a b']],
    ['two empty texts', '', '', []],
  ])('lists %s', (_name, oldText, newText, expected) => {
    expect(rows(oldText, newText)).toEqual(expected);
  });
});

describe('comparing a stored version with the editor', () => {
  const NOTE = 'n1';
  // As the file holds it: title line, a disk-form image path one folder down, a trailing break.
  const stored = `# Trip\n\nDay one.\n\n![map](../.scrivlo/attachments/${NOTE}/map.png)\n`;
  // As the editor holds it: no title heading, the image in editor form, no trailing break.
  const current = `<p>Day one.</p><p><img src=".scrivlo/attachments/${NOTE}/map.png" alt="map"></p>`;

  it('shows no change for the same body with an image and a title heading', () => {
    const diff = lineDiff(comparableText(versionBodyHtml(stored)), comparableText(current));
    expect(diff.length).toBeGreaterThan(0);
    expect(diff.filter((l) => l.type !== 'unchanged')).toEqual([]);
  });

  it('puts old attachment paths into editor form, so the image shows and a restore writes a sound path', () => {
    expect(versionBodyHtml(stored)).toContain(`src=".scrivlo/attachments/${NOTE}/map.png"`);
    expect(versionBodyHtml(stored)).not.toContain('../.scrivlo');
  });

  it('shows a real edit as one removed and one added line', () => {
    const edited = current.replace('Day one.', 'Day two.');
    const changed = lineDiff(comparableText(versionBodyHtml(stored)), comparableText(edited)).filter((l) => l.type !== 'unchanged');
    expect(changed).toEqual([
      { type: 'removed', content: 'Day one.' },
      { type: 'added', content: 'Day two.' },
    ]);
  });

  it('reads missing content as the empty text', () => {
    expect(comparableText(null)).toBe('');
    expect(comparableText('<h1>Only a title</h1>')).toBe('');
  });
});
