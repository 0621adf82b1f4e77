import { describe, expect, it } from 'vitest';
import { parseAheadBehind, parseLog, parsePorcelainStatus, parseUnmergedStages, unquoteGitPath } from './gitOutput';

describe('parsePorcelainStatus', () => {
  it.each([
    ['modified in the work tree (leading space kept)', ' M a.md\n', [{ path: 'a.md', status: 'modified' }]],
    ['untracked', '?? x.md\n', [{ path: 'x.md', status: 'untracked' }]],
    ['added', 'A  new.md\n', [{ path: 'new.md', status: 'added' }]],
    ['deleted', ' D gone.md\n', [{ path: 'gone.md', status: 'deleted' }]],
    ['renamed', 'R  old.md -> new.md\n', [{ path: 'new.md', status: 'renamed', oldPath: 'old.md' }]],
    ['quoted non-ASCII path', '?? "caf\\303\\251 \\"1\\".md"\n', [{ path: 'café "1".md', status: 'untracked' }]],
    ['quoted rename', 'R  "a -> b.md" -> "\\346\\227\\245.md"\n', [{ path: '日.md', status: 'renamed', oldPath: 'a -> b.md' }]],
    ['short lines skipped, CRLF tolerated', 'M\n M a.md\r\n', [{ path: 'a.md', status: 'modified' }]],
    ['empty', '  \n', []],
  ])('%s', (_name, output, expected) => {
    expect(parsePorcelainStatus(output)).toEqual(expected);
  });

  it.each(['UU', 'AA', 'DD', 'AU', 'UA', 'DU', 'UD'])('counts %s as conflicted', (code) => {
    expect(parsePorcelainStatus(`${code} c.md\n`)).toEqual([{ path: 'c.md', status: 'conflicted' }]);
  });

  it('reads -z output exactly: spaces, arrows and newlines in names, renames as new then old', () => {
    const output = ' M a b.md\0R  new -> x.md\0old.md\0RD moved.md\0was.md\0?? line\nbreak.md\0';
    expect(parsePorcelainStatus(output)).toEqual([
      { path: 'a b.md', status: 'modified' },
      { path: 'new -> x.md', status: 'renamed', oldPath: 'old.md' },
      { path: 'moved.md', status: 'deleted' },
      { path: 'line\nbreak.md', status: 'untracked' },
    ]);
  });
});

describe('unquoteGitPath', () => {
  it.each([
    ['plain.md', 'plain.md'],
    ['"tab\\there.md"', 'tab\there.md'],
    ['"back\\\\slash.md"', 'back\\slash.md'],
    ['"\\360\\237\\230\\200.md"', '😀.md'],
  ])('%s', (quoted, plain) => {
    expect(unquoteGitPath(quoted)).toBe(plain);
  });
});

describe('parseLog', () => {
  const line = (...fields: string[]) => fields.join('\x1f');
  it('keeps "|" in a subject and reads the fields in order', () => {
    const output = `${line('a'.repeat(40), 'aaaaaaa', 'Fix a | b | c', 'Ann | Lee', '2025-01-10T12:00:00+01:00')}\n`;
    expect(parseLog(output)).toEqual([
      { sha: 'a'.repeat(40), shortSha: 'aaaaaaa', message: 'Fix a | b | c', author: 'Ann | Lee', date: '2025-01-10T12:00:00+01:00' },
    ]);
  });

  it('skips empty lines and lines without a hash; missing fields are empty', () => {
    const output = `\n${line('', 'x', 'no sha')}\n${line('b'.repeat(40), 'bbbbbbb', 'Only subject')}\n`;
    expect(parseLog(output)).toEqual([{ sha: 'b'.repeat(40), shortSha: 'bbbbbbb', message: 'Only subject', author: '', date: '' }]);
  });
});

describe('small readers', () => {
  it('reads ahead and behind, 0 for what is unreadable', () => {
    expect(parseAheadBehind('3\t12\n')).toEqual({ ahead: 3, behind: 12 });
    expect(parseAheadBehind('')).toEqual({ ahead: 0, behind: 0 });
  });

  it('reads which versions an unmerged path has', () => {
    const output = ['1\ta b.md', '2\ta b.md', '3\tgone.md'].map((entry) => `100644 ${'1'.repeat(40)} ${entry}\0`).join('');
    const stages = parseUnmergedStages(output);
    expect([...stages.get('a b.md')!]).toEqual([1, 2]);
    expect([...stages.get('gone.md')!]).toEqual([3]);
  });
});
