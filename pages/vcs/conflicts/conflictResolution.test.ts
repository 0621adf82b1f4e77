import { existsSync, writeFileSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSyncStore } from '../git/syncStore';
import { git, gitFixture, read, testSyncEnvironment, write, type GitFixture } from '../git/testing/gitFixture';
import type { WholeFileChoice } from '../git/syncTypes';

// Each case runs real git several times; slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

let fixture: GitFixture;
afterEach(() => fixture?.cleanup());

const lines = (...changed: [number, string][]) => {
  const all = Array.from({ length: 20 }, (_, i) => `line ${i}`);
  for (const [at, text] of changed) all[at] = text;
  return `${all.join('\n')}\n`;
};

/** Both devices change `note.md`; the vault's sync then meets the other's push. */
async function conflictingSync(mine: string, theirs: string, setup?: (f: GitFixture) => void, base = lines()) {
  fixture = gitFixture({ 'note.md': base });
  setup?.(fixture);
  fixture.pushFromOther({ 'note.md': theirs });
  write(fixture.vault, 'note.md', mine);
  const env = testSyncEnvironment();
  const store = createSyncStore(env);
  const outcome = await store.getState().syncNow(fixture.vault);
  return { store, env, outcome };
}

const isMerging = (dir: string) => existsSync(join(dir, '.git', 'MERGE_HEAD'));

describe('a pull that conflicts', () => {
  it('gives the conflict status and the parsed sections; the resolution is committed and pushed', async () => {
    const { store, outcome } = await conflictingSync(lines([2, 'mine A'], [15, 'mine B']), lines([2, 'theirs A'], [15, 'theirs B']));
    expect(outcome).toBe('conflict');
    const state = store.getState();
    expect(state).toMatchObject({ status: 'conflict', isResolving: true, isSyncing: false, lastError: null });
    expect(state.conflictedFiles).toHaveLength(1);
    const [file] = state.conflictedFiles;
    expect(file.path).toBe('note.md');
    expect(file.sections.map((s) => [s.id, s.ours, s.theirs, s.oursLabel])).toEqual([
      ['conflict-0', 'mine A', 'theirs A', 'HEAD'],
      ['conflict-1', 'mine B', 'theirs B', 'HEAD'],
    ]);
    expect(file.sections[0].theirsLabel).not.toBe('');

    store.getState().resolveSection('note.md', 'conflict-0', 'both');
    expect(store.getState().conflictedFiles[0].allResolved).toBe(false);
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('skipped');
    store.getState().resolveSection('note.md', 'conflict-1', 'theirs');
    expect(store.getState().conflictedFiles[0].allResolved).toBe(true);
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('done');

    const resolved = lines([2, 'mine A\ntheirs A'], [15, 'theirs B']);
    expect(read(fixture.vault, 'note.md')).toBe(resolved);
    expect(isMerging(fixture.vault)).toBe(false);
    expect(store.getState()).toMatchObject({ status: 'ahead', isResolving: false, conflictedFiles: [] });
    expect(await store.getState().syncNow(fixture.vault)).toBe('done');
    expect(git(fixture.remote, 'show', 'main:note.md')).toBe(resolved);
  });

  it('reads diff3 conflicts in CRLF files and writes the choice with CRLF, without the base', async () => {
    const crlf = (text: string) => text.replace(/\n/g, '\r\n');
    const { store } = await conflictingSync(crlf(lines([2, 'mine'])), crlf(lines([2, 'theirs'])), (f) => {
      git(f.vault, 'config', 'merge.conflictStyle', 'diff3');
      git(f.vault, 'config', 'core.autocrlf', 'false');
      git(f.other, 'config', 'core.autocrlf', 'false');
    }, crlf(lines()));
    const [file] = store.getState().conflictedFiles;
    expect(file.rawContent).toMatch(/\r\n\|\|\|\|\|\|\| [^\n]*\r\nline 2\r\n/);
    expect(file.sections.map((s) => [s.ours, s.theirs])).toEqual([['mine', 'theirs']]);
    store.getState().resolveSection('note.md', 'conflict-0', 'ours');
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('done');
    expect(read(fixture.vault, 'note.md')).toBe(crlf(lines([2, 'mine'])));
  });

  it('aborting restores the version from before the pull', async () => {
    const mine = lines([2, 'mine']);
    const { store } = await conflictingSync(mine, lines([2, 'theirs']));
    expect(await store.getState().abortMerge(fixture.vault)).toBe('done');
    expect(isMerging(fixture.vault)).toBe(false);
    expect(read(fixture.vault, 'note.md')).toBe(mine);
    expect(store.getState()).toMatchObject({ status: 'ahead', isResolving: false, conflictedFiles: [] });
  });

  it('stays in conflict, with the reason, when the merge cannot be committed', async () => {
    const { store } = await conflictingSync(lines([2, 'mine']), lines([2, 'theirs']));
    const hook = join(fixture.vault, '.git', 'hooks', 'pre-commit');
    writeFileSync(hook, '#!/bin/sh\necho "hook says no" >&2\nexit 1\n');
    chmodSync(hook, 0o755);
    store.getState().resolveSection('note.md', 'conflict-0', 'manual', 'by hand');
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('failed');
    expect(store.getState()).toMatchObject({ status: 'conflict', isResolving: true, lastError: 'hook says no' });
    expect(isMerging(fixture.vault)).toBe(true);
    expect(read(fixture.vault, 'note.md')).toBe(lines([2, 'by hand']));
  });

  it('offers whole-file choices for a conflict whose markers are incomplete, and never rebuilds it', async () => {
    const { store } = await conflictingSync(lines([2, 'mine']), lines([2, 'theirs']));
    const broken = read(fixture.vault, 'note.md').replace(/^>>>>>>>.*\n/m, '');
    write(fixture.vault, 'note.md', broken);
    await store.getState().loadConflicts(fixture.vault);
    const [file] = store.getState().conflictedFiles;
    expect(file.sections).toEqual([]);
    expect(file.wholeFile).toMatchObject({ hasOurs: true, hasTheirs: true, choice: null });
    expect(file.wholeFile?.reason).toMatch(/incomplete/);
    store.getState().chooseWholeFile('note.md', 'theirs');
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('done');
    expect(read(fixture.vault, 'note.md')).toBe(lines([2, 'theirs']));
  });
});

describe('a file changed on one side and deleted on the other', () => {
  it.each<[WholeFileChoice, string | null]>([
    ['ours', 'mine'],
    ['theirs', null],
    ['delete', null],
  ])('keeping %s', async (choice, expected) => {
    fixture = gitFixture({ 'note.md': 'base\n', 'other.md': 'x\n' });
    git(fixture.other, 'rm', '-q', 'note.md');
    git(fixture.other, 'commit', '-qm', 'Delete note');
    git(fixture.other, 'push', '-q');
    write(fixture.vault, 'note.md', 'mine');
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(fixture.vault)).toBe('conflict');
    const [file] = store.getState().conflictedFiles;
    expect(file).toMatchObject({ path: 'note.md', sections: [], wholeFile: { hasOurs: true, hasTheirs: false, choice: null } });
    store.getState().chooseWholeFile('note.md', choice);
    expect(await store.getState().applyAllResolutions(fixture.vault)).toBe('done');
    expect(existsSync(join(fixture.vault, 'note.md')) ? read(fixture.vault, 'note.md') : null).toBe(expected);
    expect(isMerging(fixture.vault)).toBe(false);
    expect(git(fixture.vault, 'status', '--porcelain')).toBe('');
  });
});
