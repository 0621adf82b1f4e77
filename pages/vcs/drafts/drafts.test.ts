import { describe, expect, it } from 'vitest';
import type { ConflictedFile, GitHubConflict } from './conflictSet';
import { splitChanges } from './conflictSet';
import { draftSlug } from './draftNames';
import { pathChanges } from './draftRequests';
import { mergeEntries } from './mergeCommit';

describe('draft names', () => {
  it.each([
    ['Blog Rewrite!', 'blog-rewrite'],
    ['  Trip   to Rome  ', 'trip-to-rome'],
    ['--a--b--', 'a-b'],
    ['Ünïcode café', 'ncode-caf'],
    ['../../etc/passwd', 'etcpasswd'],
    ['feature/x y', 'featurex-y'],
    ['!!!', ''],
    ['   ', ''],
  ])('%j becomes %j', (typed, slug) => {
    expect(draftSlug(typed)).toBe(slug);
  });
});

describe('changes of the two sides', () => {
  it('splits a rename into its removal and its addition', () => {
    expect(
      pathChanges([
        { filename: 'new.md', status: 'renamed', previous_filename: 'old.md' },
        { filename: 'a.md' },
        { filename: 'gone.md', status: 'removed' },
      ]),
    ).toEqual([
      { path: 'old.md', removed: true },
      { path: 'new.md', removed: false },
      { path: 'a.md', removed: false },
      { path: 'gone.md', removed: true },
    ]);
  });

  it('lists both-sides paths in main order, then each side alone, deletions included', () => {
    const main = [
      { path: 'z.md', removed: false },
      { path: 'm.md', removed: false },
      { path: 'a.md', removed: true },
      { path: 'same.md', removed: false },
    ];
    const draft = [
      { path: 'a.md', removed: false },
      { path: 'same.md', removed: false },
      { path: 'z.md', removed: false },
      { path: 'gone.md', removed: true },
      { path: 'pic.png', removed: false },
    ];
    const { both, mainOnly, draftOnly } = splitChanges(main, draft);
    expect(both).toEqual(['z.md', 'a.md', 'same.md']);
    expect(mainOnly.map((c) => c.path)).toEqual(['m.md']);
    expect(draftOnly).toEqual([
      { path: 'gone.md', removed: true },
      { path: 'pic.png', removed: false },
    ]);
  });
});

const file = (path: string, fields: Partial<ConflictedFile>): ConflictedFile => ({
  path,
  mainContent: 'main text',
  draftContent: 'draft text',
  mainSha: `main-${path}`,
  draftSha: `draft-${path}`,
  mode: '100644',
  resolution: null,
  manualContent: null,
  ...fields,
});

const conflict = (conflictedFiles: ConflictedFile[], autoMergeFiles: GitHubConflict['autoMergeFiles'] = []): GitHubConflict => ({
  draftBranch: 'draft/x',
  baseBranch: 'main',
  mainHeadSha: 'm',
  draftHeadSha: 'd',
  conflictedFiles,
  autoMergeFiles,
});

describe('merge commit entries', () => {
  it.each([
    ['keep draft uses the draft blob', file('a.md', { resolution: 'draft' }), [{ path: 'a.md', mode: '100644', sha: 'draft-a.md' }]],
    ['keep main needs no change to main', file('a.md', { resolution: 'main' }), []],
    ['manual edit becomes a new text', file('a.md', { resolution: 'manual', manualContent: 'mine' }), [{ path: 'a.md', mode: '100644', text: 'mine' }]],
    ['manual without text keeps the draft text', file('a.md', { resolution: 'manual' }), [{ path: 'a.md', mode: '100644', text: 'draft text' }]],
    ['manual of an emptied file stays empty', file('a.md', { resolution: 'manual', manualContent: '' }), [{ path: 'a.md', mode: '100644', text: '' }]],
    ['accepting the draft deletion removes the file', file('a.md', { resolution: 'draft', draftContent: null, draftSha: null }), [{ path: 'a.md', mode: '100644', sha: null }]],
    ['accepting main deletion changes nothing', file('a.md', { resolution: 'main', mainContent: null, mainSha: null }), []],
    ['deleting what main lacks is skipped', file('a.md', { resolution: 'draft', draftSha: null, mainSha: null, draftContent: null, mainContent: null }), []],
    ['manual on a draft deletion without text deletes', file('a.md', { resolution: 'manual', draftContent: null, draftSha: null }), [{ path: 'a.md', mode: '100644', sha: null }]],
  ])('%s', (_name, conflicted, expected) => {
    expect(mergeEntries(conflict([conflicted]))).toEqual(expected);
  });

  it('carries the draft-only files by their blob, deletions included, and leaves main-only files alone', () => {
    const entries = mergeEntries(
      conflict(
        [file('a.md', { resolution: 'main' })],
        [
          { path: 'm.md', source: 'main', sha: null, mode: '100644' },
          { path: 'old-name.md', source: 'draft', sha: null, mode: '100644' },
          { path: 'new-name.md', source: 'draft', sha: 'blob-new', mode: '100644' },
          { path: '.scrivlo/attachments/n/pic.png', source: 'draft', sha: 'blob-png', mode: '100644' },
        ],
      ),
    );
    expect(entries).toEqual([
      { path: 'old-name.md', mode: '100644', sha: null },
      { path: 'new-name.md', mode: '100644', sha: 'blob-new' },
      { path: '.scrivlo/attachments/n/pic.png', mode: '100644', sha: 'blob-png' },
    ]);
  });

  it('refuses to write while a file has no version chosen', () => {
    expect(() => mergeEntries(conflict([file('a.md', { resolution: 'draft' }), file('b.md', {})]))).toThrow('No version chosen for b.md');
  });
});
