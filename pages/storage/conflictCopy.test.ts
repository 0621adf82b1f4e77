import { describe, expect, it } from 'vitest';
import { conflictCopyName, conflictCopyText, writeConflictCopy } from './conflictCopy';
import { openMemoryVault } from './testing/memoryVault';

const day = new Date(2025, 0, 10, 14, 3);

describe('conflict copies', () => {
  it.each([
    ['Plan.md', 1, 'Plan (conflict 2025-01-10).md'],
    ['Plan.md', 3, 'Plan (conflict 2025-01-10 3).md'],
    ['notes.v2.MD', 1, 'notes.v2 (conflict 2025-01-10).md'],
  ])('names a copy of %s (attempt %i)', (name, attempt, expected) => {
    expect(conflictCopyName(name, day, attempt)).toBe(expected);
  });

  it.each([
    [
      'a fresh id and the copy title, other front matter kept',
      '---\nid: plan\ntags:\n  - work\nsource: elsewhere\n---\n# Plan\n\nBody\n',
      '---\nid: NEW\ntags:\n  - work\nsource: elsewhere\n---\n# Plan (c)\n\nBody\n',
    ],
    ['a file without front matter or title line stays as it is', 'Just text\n', 'Just text\n'],
    ['a title line further down is not the first line', 'Intro\n\n# Later', 'Intro\n\n# Later'],
  ])('writes %s', (_name, text, expected) => {
    expect(conflictCopyText(text, 'Plan (c)', 'NEW')).toBe(expected);
  });

  it('writes beside the note under a name no file has yet', async () => {
    const vault = await openMemoryVault({ 'Work/Plan.md': '# Plan\n', 'Work/Plan (conflict 2025-01-10).md': 'older copy' });
    const path = await writeConflictCopy(vault.provider, 'Work/Plan.md', '# Plan\n\nTheirs\n', day);
    expect(path).toBe('Work/Plan (conflict 2025-01-10 2).md');
    expect(await vault.read(path)).toBe('# Plan (conflict 2025-01-10 2)\n\nTheirs\n');
    expect(await vault.read('Work/Plan (conflict 2025-01-10).md')).toBe('older copy');
  });
});
