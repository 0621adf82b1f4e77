import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSyncStore } from './syncStore';
import { git, gitFixture, nodeGitRunner, read, testSyncEnvironment, write, type GitFixture } from './testing/gitFixture';
import type { GitStatus } from './gitRepository';

// Each case runs real git several times; slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

let fixture: GitFixture;
afterEach(() => fixture?.cleanup());

const remoteLog = (f: GitFixture) => git(f.remote, 'log', '--format=%s', 'main').trim().split('\n');

describe('refresh of a local folder', () => {
  it.each<[string, (f: GitFixture) => string, GitStatus, Record<string, unknown>?]>([
    ['a folder that is not a working copy', (f) => (mkdirSync(join(f.root, 'plain')), join(f.root, 'plain')), 'no-repo'],
    ['a working copy without a remote', (f) => (git(f.vault, 'remote', 'remove', 'origin'), f.vault), 'no-remote'],
    ['a branch that tracks no remote branch', (f) => (git(f.vault, 'checkout', '-q', '-b', 'local-only'), f.vault), 'no-remote', { hasRemote: true, hasUpstream: false }],
    ['uncommitted changes', (f) => (write(f.vault, 'note.md', 'changed'), write(f.vault, 'new.md', 'x'), f.vault), 'uncommitted'],
    ['a local commit', (f) => (write(f.vault, 'a.md', 'a'), git(f.vault, 'add', '-A'), git(f.vault, 'commit', '-qm', 'local'), f.vault), 'ahead', { ahead: 1 }],
    ['a fetched remote commit', (f) => (f.pushFromOther({ 'b.md': 'b' }), git(f.vault, 'fetch', '-q'), f.vault), 'behind', { behind: 1 }],
    ['nothing to do', (f) => f.vault, 'synced', { branch: 'main' }],
    // git searches upward: a vault inside another working copy is not a repository of its own.
    ['a folder inside another working copy', (f) => (mkdirSync(join(f.vault, 'inner')), join(f.vault, 'inner')), 'no-repo'],
  ])('%s', async (_name, setup, status, fields = {}) => {
    fixture = gitFixture();
    const vaultPath = setup(fixture);
    const store = createSyncStore(testSyncEnvironment());
    await store.getState().refresh(vaultPath);
    expect(store.getState()).toMatchObject({ status, isAvailable: true, lastError: null, ...fields });
  });

  it('lists changed files and recent commits', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'note.md', 'changed');
    write(fixture.vault, 'café/ünï.md', 'new');
    const store = createSyncStore(testSyncEnvironment());
    await store.getState().refresh(fixture.vault);
    const { changedFiles, commits, enclosingRepo } = store.getState();
    expect(changedFiles).toEqual([
      { path: 'note.md', status: 'modified' },
      { path: 'café/ünï.md', status: 'untracked' },
    ]);
    expect(commits).toHaveLength(1);
    expect(commits[0]).toMatchObject({ message: 'Initial', author: 'Test Author' });
    expect(commits[0].sha).toMatch(/^[0-9a-f]{40}$/);
    expect(enclosingRepo).toBeNull();
  });

  it('names the enclosing working copy and refuses to sync it', async () => {
    fixture = gitFixture();
    const inner = join(fixture.vault, 'inner');
    mkdirSync(inner);
    writeFileSync(join(inner, 'a.md'), 'inner note');
    const store = createSyncStore(testSyncEnvironment());
    await store.getState().refresh(inner);
    expect(store.getState().enclosingRepo).toBe(fixture.vault);
    expect(await store.getState().syncNow(inner)).toBe('failed');
    expect(store.getState().lastError).toContain('inside another git repository');
    expect(git(fixture.vault, 'log', '--format=%s').trim()).toBe('Initial');
  });

  it('shows "disabled" with auto-sync off, but a merge in progress still as a conflict', async () => {
    fixture = gitFixture();
    const store = createSyncStore(testSyncEnvironment());
    store.getState().setAutoSyncEnabled(false);
    write(fixture.vault, 'note.md', 'changed');
    await store.getState().refresh(fixture.vault);
    expect(store.getState().status).toBe('disabled');
    fixture.pushFromOther({ 'note.md': 'theirs\n' });
    git(fixture.vault, 'commit', '-qam', 'mine');
    expect(await store.getState().pullOnly(fixture.vault)).toBe('conflict');
    await store.getState().refresh(fixture.vault);
    expect(store.getState().status).toBe('conflict');
  });
});

describe('syncNow on a local folder', () => {
  it('commits what changed with a message counted at commit time, pulls and pushes', async () => {
    fixture = gitFixture();
    const env = testSyncEnvironment();
    const store = createSyncStore(env);
    await store.getState().refresh(fixture.vault);
    // Changes made after the last refresh still count.
    write(fixture.vault, 'note.md', 'edited');
    write(fixture.vault, 'two.md', 'new');
    fixture.pushFromOther({ 'from-other.md': 'hello' });
    expect(await store.getState().syncNow(fixture.vault)).toBe('done');
    expect(remoteLog(fixture)[0]).toMatch(/^Merge/);
    expect(remoteLog(fixture)).toContain('Update 2 files');
    expect(read(fixture.vault, 'from-other.md')).toBe('hello');
    expect(store.getState()).toMatchObject({ status: 'synced', isSyncing: false, lastError: null, changedFiles: [] });
    expect(env.flushes).toBe(1);
    expect(env.reloads).toBe(1);
  });

  it.each([
    ['one file', { 'note.md': 'one' }, 'Update 1 file'],
    ['a message of its own', { 'note.md': 'mine' }, 'My message', 'My message'],
  ])('commit message for %s', async (_name, files, expected, message?: string) => {
    fixture = gitFixture();
    for (const [path, text] of Object.entries(files)) write(fixture.vault, path, text);
    const store = createSyncStore(testSyncEnvironment());
    await store.getState().syncNow(fixture.vault, message);
    expect(remoteLog(fixture)[0]).toBe(expected);
  });

  it('without changes makes no commit and still pulls and pushes', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'local.md', 'x');
    git(fixture.vault, 'add', '-A');
    git(fixture.vault, 'commit', '-qm', 'Committed by hand');
    fixture.pushFromOther({ 'other.md': 'y' });
    const calls: string[][] = [];
    const store = createSyncStore(testSyncEnvironment(nodeGitRunner(calls)));
    expect(await store.getState().syncNow(fixture.vault)).toBe('done');
    expect(calls.some((args) => args[0] === 'commit')).toBe(false);
    expect(remoteLog(fixture)).toEqual(expect.arrayContaining(['Committed by hand', 'Change from the other device']));
    expect(read(fixture.vault, 'other.md')).toBe('y');
  });

  it('without a remote only commits, and ends well', async () => {
    fixture = gitFixture();
    git(fixture.vault, 'remote', 'remove', 'origin');
    write(fixture.vault, 'note.md', 'edited');
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(fixture.vault)).toBe('done');
    expect(git(fixture.vault, 'log', '-1', '--format=%s').trim()).toBe('Update 1 file');
    expect(store.getState()).toMatchObject({ status: 'no-remote', lastError: null });
  });

  it('runs once when pressed twice', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'note.md', 'edited');
    const store = createSyncStore(testSyncEnvironment());
    const outcomes = await Promise.all([store.getState().syncNow(fixture.vault), store.getState().syncNow(fixture.vault)]);
    expect(outcomes).toEqual(['done', 'skipped']);
    expect(remoteLog(fixture)).toEqual(['Update 1 file', 'Initial']);
  });

  it('runs a sync pressed while a pull is under way once the pull ends', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'note.md', 'edited');
    const store = createSyncStore(testSyncEnvironment());
    const pull = store.getState().pullOnly(fixture.vault);
    expect(store.getState().isSyncing).toBe(true);
    const outcomes = await Promise.all([pull, store.getState().syncNow(fixture.vault)]);
    expect(outcomes).toEqual(['done', 'done']);
    expect(remoteLog(fixture)).toEqual(['Update 1 file', 'Initial']);
  });

  it('does not run a sync pressed during a pull that stops in a merge: the conflict stays to resolve', async () => {
    fixture = gitFixture();
    fixture.pushFromOther({ 'note.md': 'theirs\n' });
    write(fixture.vault, 'note.md', 'mine\n');
    git(fixture.vault, 'commit', '-qam', 'mine');
    const store = createSyncStore(testSyncEnvironment());
    const outcomes = await Promise.all([store.getState().pullOnly(fixture.vault), store.getState().syncNow(fixture.vault)]);
    expect(outcomes).toEqual(['conflict', 'skipped']);
    expect(git(fixture.vault, 'diff', '--name-only', '--diff-filter=U').trim()).toBe('note.md');
    expect(store.getState().status).toBe('conflict');
  });

  it('refuses to commit a file that still holds conflict markers', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'note.md', 'a\n<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> b\n');
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(fixture.vault)).toBe('failed');
    expect(store.getState()).toMatchObject({ status: 'error', lastError: 'Conflict markers remain in note.md. Resolve them before committing.' });
    expect(git(fixture.vault, 'log', '--format=%s').trim()).toBe('Initial');
  });

  it("keeps a failure visible through later refreshes until an operation succeeds", async () => {
    fixture = gitFixture();
    git(fixture.vault, 'remote', 'set-url', 'origin', join(fixture.root, 'missing.git'));
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(fixture.vault)).toBe('failed');
    const { lastError } = store.getState();
    expect(lastError).toMatch(/missing\.git/);
    await store.getState().refresh(fixture.vault);
    expect(store.getState()).toMatchObject({ status: 'error', lastError });
    git(fixture.vault, 'remote', 'set-url', 'origin', fixture.remote);
    expect(await store.getState().pushOnly(fixture.vault)).toBe('done');
    expect(store.getState()).toMatchObject({ status: 'synced', lastError: null });
  });

  it('reports a stale index lock with its path and what to do', async () => {
    fixture = gitFixture();
    write(fixture.vault, 'note.md', 'edited');
    writeFileSync(join(fixture.vault, '.git', 'index.lock'), '');
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(fixture.vault)).toBe('failed');
    expect(store.getState().lastError).toBe(
      `Another git process is using this repository (${join(fixture.vault, '.git', 'index.lock')} exists). If no git command is running, delete that file and try again.`,
    );
  });

  it('in a folder that is not a working copy fails with git\'s message, then shows "no-repo" again', async () => {
    fixture = gitFixture();
    const plain = join(fixture.root, 'plain');
    mkdirSync(plain);
    const store = createSyncStore(testSyncEnvironment());
    expect(await store.getState().syncNow(plain)).toBe('failed');
    expect(store.getState().lastError).toMatch(/not a git repository/);
    await store.getState().refresh(plain);
    expect(store.getState().status).toBe('no-repo');
  });
});

describe('commitOnly, pushOnly and pullOnly', () => {
  it('commit with a message, push, and pull the other device\'s change', async () => {
    fixture = gitFixture();
    const env = testSyncEnvironment();
    const store = createSyncStore(env);
    write(fixture.vault, 'note.md', 'edited');
    expect(await store.getState().commitOnly(fixture.vault, 'Edit note')).toBe('done');
    expect(store.getState()).toMatchObject({ status: 'ahead', ahead: 1 });
    expect(await store.getState().commitOnly(fixture.vault, 'Nothing')).toBe('done');
    expect(await store.getState().pushOnly(fixture.vault)).toBe('done');
    expect(remoteLog(fixture)[0]).toBe('Edit note');
    fixture.pushFromOther({ 'b.md': 'b' });
    expect(await store.getState().pullOnly(fixture.vault)).toBe('done');
    expect(read(fixture.vault, 'b.md')).toBe('b');
    expect(env.reloads).toBe(1);
  });

  it("a failed pull keeps git's message without setting the status itself", async () => {
    fixture = gitFixture();
    fixture.pushFromOther({ 'note.md': 'theirs' });
    write(fixture.vault, 'note.md', 'mine, not committed');
    const store = createSyncStore(testSyncEnvironment());
    await store.getState().refresh(fixture.vault);
    expect(await store.getState().pullOnly(fixture.vault)).toBe('failed');
    expect(store.getState()).toMatchObject({ status: 'uncommitted', isSyncing: false });
    expect(store.getState().lastError).toMatch(/would be overwritten/);
    expect(read(fixture.vault, 'note.md')).toBe('mine, not committed');
  });
});
