import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { FS_CONTRACT, sampleBytes } from '../../bridge/testing/fsAdapterContract';
import type { FsEvent } from '../../bridge/fsAdapter';
import { FileSystemProvider } from '../../storage/fileSystemProvider';
import { GitHubAdapter, type GitHubAdapterOptions } from './githubAdapter';
import { memoryPendingStore, type PendingStore } from './pendingStore';

// Every case talks HTTP to a real git repository: slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const TOKEN = 'ghp_adapter_token';
let github: FakeGitHub;
let repoCount = 0;
const open: GitHubAdapter[] = [];

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN, 'aaa.bbb.ccc'], login: 'ada' });
});
afterAll(() => github.close());
afterEach(() => {
  for (const adapter of open.splice(0)) adapter.close();
});

async function newRepo(files?: Record<string, string | Uint8Array>, defaultBranch = 'main'): Promise<string> {
  const name = `repo-${++repoCount}`;
  github.addRepo({ name, defaultBranch });
  if (files) await github.commitFiles(name, files, { branch: defaultBranch, message: 'Seed' });
  return name;
}

function adapterFor(repo: string, branch = 'main', options: GitHubAdapterOptions = {}, token = TOKEN): GitHubAdapter {
  const adapter = new GitHubAdapter(token, 'ada', repo, branch, { baseUrl: github.url, pendingStore: memoryPendingStore(), flushDelayMs: 60_000, ...options });
  open.push(adapter);
  return adapter;
}

const requestsTo = (repo: string, method?: string) =>
  github.requests.filter((r) => r.path.startsWith(`/repos/ada/${repo}/`) && (!method || r.method === method));
const messages = async (repo: string) => (await github.commits(repo)).map((c) => c.message);

describe('the file-system contract', () => {
  it.each(FS_CONTRACT.map((c) => [c.name, c] as const))('%s', async (_name, contractCase) => {
    const adapter = adapterFor(await newRepo());
    await adapter.createDirectory('base');
    expect(await contractCase.run(adapter, 'base')).toEqual(contractCase.expected);
    await adapter.flush();
    // What the adapter shows is what the branch holds once committed.
    const shown = (await adapter.exists('base')) ? await adapter.listDirectory('base') : [];
    for (const entry of shown.filter((e) => !e.isDirectory)) expect(await github.listFiles(adapter.repo)).toContain(entry.path);
  });
});

describe('opening a branch', () => {
  it('falls back to the default branch at the first load, and lists its files', async () => {
    const repo = await newRepo({ 'notes/a.md': '# A' }, 'trunk');
    const adapter = adapterFor(repo, 'main');
    expect(await adapter.listDirectory('notes')).toEqual([{ name: 'a.md', path: 'notes/a.md', isDirectory: false }]);
    expect(adapter.currentBranch).toBe('trunk');
  });

  it('never falls back later: a branch deleted elsewhere fails loudly and writes stay on it', async () => {
    const repo = await newRepo({ 'a.md': 'A' });
    const main = github.repo(repo).store.branchSha('main')!;
    github.repo(repo).store.updateBranch('draft/x', main, null);
    const adapter = adapterFor(repo, 'draft/x');
    await adapter.ensureTree();
    github.repo(repo).store.deleteRef('refs/heads/draft/x');
    await expect(adapter.refreshTree()).rejects.toThrow('The branch "draft/x" no longer exists on GitHub.');
    expect(adapter.currentBranch).toBe('draft/x');
    expect(await adapter.exists('a.md')).toBe(true);
  });

  it('opens an empty repository as an empty vault whose first commit is the vault configuration', async () => {
    const repo = await newRepo();
    const adapter = adapterFor(repo);
    await new FileSystemProvider(adapter, null).initialize('');
    expect(adapter.pendingChangeCount).toBe(1);
    await adapter.flush();
    expect(await github.commits(repo)).toEqual([expect.objectContaining({ message: 'Update 1 file via Scrivlo', files: [{ filename: '.scrivlo/vault.json', status: 'added' }] })]);
  });

  it('fails loudly on a truncated file list instead of taking the missing files as deleted', async () => {
    const repo = await newRepo({ 'a.md': 'A', 'b.md': 'B' });
    github.repo(repo).truncateTrees = true;
    await expect(adapterFor(repo).ensureTree()).rejects.toThrow('GitHub sent only part of its file list');
  });

  it.each([
    ['a personal access token', TOKEN, `token ${TOKEN}`],
    ['a token of three dotted parts', 'aaa.bbb.ccc', 'bearer aaa.bbb.ccc'],
  ])('sends %s with the v3 media type, paths encoded per segment', async (_name, token, authorization) => {
    const repo = await newRepo({ 'a b/#1 100%.md': 'odd' });
    const adapter = adapterFor(repo, 'main', {}, token);
    expect(await adapter.readFile('/a b//#1 100%.md/')).toBe('odd');
    await adapter.writeFile('a b/#1 100%.md', 'odder');
    await adapter.flush();
    expect(await github.readFile(repo, 'a b/#1 100%.md')).toBe('odder');
    const put = requestsTo(repo, 'PUT')[0];
    expect(put.path).toBe(`/repos/ada/${repo}/contents/a%20b/%231%20100%25.md`);
    for (const request of requestsTo(repo)) {
      expect(request.authorization).toBe(authorization);
      expect(request.headers.accept).toBe('application/vnd.github.v3+json');
    }
    expect(requestsTo(repo).find((r) => r.path.includes('/git/ref/heads/'))?.headers['if-none-match']).toBe('');
  });

  it('reads many notes at once: each its own text or error, every blob once', async () => {
    const repo = await newRepo({ 'a.md': 'Ä', 'same.md': 'Ä', 'b.md': 'B', 'gone.md': 'G', 'edited.md': 'old' });
    const adapter = adapterFor(repo);
    await adapter.writeFile('edited.md', 'new');
    await adapter.writeFile('new.md', 'fresh');
    await adapter.deleteFile('gone.md');
    const paths = ['a.md', 'b.md', 'gone.md', 'edited.md', 'new.md', 'missing.md', '/a.md', 'same.md'];
    const texts = await adapter.readFiles(paths);
    expect(texts.map((t) => (t instanceof Error ? t.message : t))).toEqual([
      'Ä',
      'B',
      'File not found (deleted): gone.md',
      'new',
      'fresh',
      'File not found: missing.md',
      'Ä',
      'Ä',
    ]);
    const blobReads = () => requestsTo(repo, 'GET').filter((r) => r.path.includes('/git/blobs/')).length;
    expect(blobReads()).toBe(2);
    expect(await adapter.readFiles(['b.md'])).toEqual(['B']);
    expect(blobReads()).toBe(2);
  });

  it('gives a failed blob read as that note’s error, with its status', async () => {
    const repo = await newRepo({ 'a.md': 'A', 'b.md': 'B' });
    const adapter = adapterFor(repo);
    await adapter.ensureTree();
    github.failNext('GET', /\/git\/blobs\//, { status: 502, body: { message: 'Server Error' } });
    const [first, second] = await adapter.readFiles(['a.md', 'b.md']);
    const failed = [first, second].filter((t) => t instanceof Error);
    expect(failed).toHaveLength(1);
    expect(failed[0]).toMatchObject({ name: 'GitHubError', status: 502 });
    expect([first, second].filter((t) => typeof t === 'string')).toHaveLength(1);
  });
});

describe('batched commits', () => {
  it('makes one commit of three quick edits, and two of a rename', async () => {
    const repo = await newRepo({ 'Ideas.md': 'v0' });
    const adapter = adapterFor(repo);
    for (const text of ['v1', 'v2', 'v3']) await adapter.writeFile('Ideas.md', text);
    await adapter.flush();
    expect(await messages(repo)).toEqual(['Update 1 file via Scrivlo', 'Seed']);
    expect(await github.readFile(repo, 'Ideas.md')).toBe('v3');

    await adapter.moveFile('Ideas.md', 'Plans.md');
    await adapter.flush();
    expect((await messages(repo)).slice(0, 2)).toEqual(['Update 2 files via Scrivlo', 'Update 2 files via Scrivlo']);
    expect(await github.listFiles(repo)).toEqual(['Plans.md']);
  });

  it('moves onto a folder never, and onto a file only when asked to replace it', async () => {
    const repo = await newRepo({ 'a.md': 'a', 'b.md': 'b', 'd/x.md': 'x' });
    const adapter = adapterFor(repo);
    await expect(adapter.moveFile('a.md', 'd', { replace: true })).rejects.toThrow('Failed to rename a.md to d: d already exists');
    await adapter.moveFile('a.md', 'b.md', { replace: true });
    await adapter.flush();
    expect(await github.listFiles(repo)).toEqual(['b.md', 'd/x.md']);
    expect(await github.readFile(repo, 'b.md')).toBe('a');
  });

  it('hides a pending deletion, and sends nothing for a file that was never committed', async () => {
    const repo = await newRepo({ 'gone.md': 'bye', 'keep.md': 'k' });
    const adapter = adapterFor(repo);
    await adapter.deleteFile('gone.md');
    await expect(adapter.readFile('gone.md')).rejects.toThrow('File not found (deleted): gone.md');
    expect(await adapter.exists('gone.md')).toBe(false);
    expect((await adapter.listDirectory('')).map((e) => e.name)).toEqual(['keep.md']);

    await adapter.writeFile('draft.md', 'temp');
    await adapter.deleteFile('draft.md');
    const before = github.requests.length;
    await adapter.flush();
    const sent = github.requests.slice(before).filter((r) => r.method !== 'GET');
    expect(sent.map((r) => `${r.method} ${r.path}`)).toEqual([`DELETE /repos/ada/${repo}/contents/gone.md`]);
    expect(await github.listFiles(repo)).toEqual(['keep.md']);
  });

  it('reads a binary attachment back before the commit, and keeps its bytes through a folder rename', async () => {
    const repo = await newRepo({ 'a/note.md': '# Note' });
    const adapter = adapterFor(repo);
    const bytes = sampleBytes(150_001);
    await adapter.writeBinaryFile('a/photo.png', bytes);
    expect(await adapter.readBinaryFile('a/photo.png')).toEqual(bytes);
    await adapter.flush();
    for (const entry of await adapter.listDirectory('a')) await adapter.moveFile(entry.path, entry.path.replace(/^a\//, 'b/'));
    await adapter.flush();
    expect(await github.listFiles(repo)).toEqual(['b/note.md', 'b/photo.png']);
    const committed = await github.repo(repo).store.object(`main:b/photo.png`);
    expect(new Uint8Array(committed!.data)).toEqual(bytes);
  });

  it('surfaces a failed write from flush, keeps it pending, and commits it on the next try', async () => {
    const repo = await newRepo();
    const adapter = adapterFor(repo);
    await adapter.writeFile('a.md', 'text');
    github.failNext('PUT', `/repos/ada/${repo}/contents/a.md`, { status: 502, body: { message: 'Bad gateway' } });
    await expect(adapter.flush()).rejects.toThrow('Bad gateway (502)');
    expect(adapter.pendingChangeCount).toBe(1);
    expect(adapter.lastFlushError).toBe('Bad gateway (502)');
    await adapter.flush();
    expect(adapter.pendingChangeCount).toBe(0);
    expect(adapter.lastFlushError).toBeNull();
    expect(await github.readFile(repo, 'a.md')).toBe('text');
  });

  it('pauses writing while the rate limit is used up', async () => {
    const repo = await newRepo();
    const adapter = adapterFor(repo);
    await adapter.writeFile('a.md', 'text');
    github.rateLimitNext(1, 3600);
    await expect(adapter.flush()).rejects.toThrow('API rate limit exceeded');
    const before = github.requests.length;
    await expect(adapter.flush()).rejects.toThrow('GitHub rate limit reached');
    expect(github.requests.length).toBe(before);
    expect(adapter.pendingChangeCount).toBe(1);
  });
});

describe('changes made elsewhere', () => {
  it('reports an edit, a new file and a deletion found by polling, with fresh text', async () => {
    const repo = await newRepo({ 'a.md': 'old', 'b.md': 'b' });
    const adapter = adapterFor(repo);
    expect(await adapter.readFile('a.md')).toBe('old');
    const events: FsEvent[] = [];
    const stop = await adapter.watch('', (event) => events.push(event));
    await github.commitFiles(repo, { 'a.md': 'new', 'c.md': 'c', 'b.md': null });
    await adapter.poll();
    stop();
    expect(events.sort((x, y) => x.path.localeCompare(y.path))).toEqual([
      { type: 'modify', path: 'a.md' },
      { type: 'delete', path: 'b.md' },
      { type: 'create', path: 'c.md' },
    ]);
    expect(await adapter.readFile('a.md')).toBe('new');
  });

  it('keeps both texts when a local edit meets a remote one, and tells about the copy', async () => {
    const repo = await newRepo({ 'notes/Ideas.md': '---\nid: one\n---\n# Ideas\nmine?' });
    const onConflict = vi.fn();
    const adapter = adapterFor(repo, 'main', { onConflict });
    await adapter.readFile('notes/Ideas.md');
    await github.commitFiles(repo, { 'notes/Ideas.md': '---\nid: one\n---\n# Ideas\ntheirs' });
    await adapter.writeFile('notes/Ideas.md', '---\nid: one\n---\n# Ideas\nmine');
    // A refresh in between must not quietly take the remote sha as the base of the local edit.
    await adapter.refreshTree();
    await adapter.flush();
    const files = (await github.listFiles(repo));
    const copy = files.find((f) => f.includes('(conflict '))!;
    expect(copy).toMatch(/^notes\/Ideas \(conflict \d{4}-\d\d-\d\d \d\d-\d\d\)\.md$/);
    expect(await github.readFile(repo, 'notes/Ideas.md')).toContain('mine');
    const copied = (await github.readFile(repo, copy))!;
    expect(copied).toContain('theirs');
    expect(copied).not.toContain('id: one');
    expect(onConflict).toHaveBeenCalledWith('notes/Ideas.md', copy);
    expect(await adapter.exists(copy)).toBe(true);
  });

  it.each([
    ['the file changed there', true, false],
    ['the file changed there, seen by a refresh before the commit', true, true],
    ['a file of that name added there', false, false],
  ])('keeps both versions of a binary file when %s', async (_name, seeded, refresh) => {
    const ours = sampleBytes(3000);
    const theirs = sampleBytes(2000).map((b) => b ^ 0xff);
    const repo = await newRepo(seeded ? { 'a/photo.png': sampleBytes(1000) } : { 'a/note.md': 'n' });
    const onConflict = vi.fn();
    const adapter = adapterFor(repo, 'main', { onConflict });
    await adapter.ensureTree();
    await github.commitFiles(repo, { 'a/photo.png': theirs });
    await adapter.writeBinaryFile('a/photo.png', ours);
    if (refresh) await adapter.refreshTree();
    await adapter.flush();
    const copy = (await github.listFiles(repo)).find((f) => f.includes('(conflict '))!;
    expect(copy).toMatch(/^a\/photo \(conflict \d{4}-\d\d-\d\d \d\d-\d\d\)\.png$/);
    const committed = async (path: string) => new Uint8Array((await github.repo(repo).store.object(`main:${path}`))!.data);
    expect(await committed('a/photo.png')).toEqual(ours);
    expect(await committed(copy)).toEqual(theirs);
    expect(onConflict).toHaveBeenCalledWith('a/photo.png', copy);
    expect(await adapter.readBinaryFile(copy)).toEqual(theirs);
  });

  it('retries a deletion whose sha went stale instead of counting it done', async () => {
    const repo = await newRepo({ 'a.md': 'v1' });
    const adapter = adapterFor(repo);
    await adapter.ensureTree();
    await github.commitFiles(repo, { 'a.md': 'v2' });
    await adapter.deleteFile('a.md');
    await adapter.flush();
    expect(await github.listFiles(repo)).toEqual([]);
  });
});

describe('nothing lost at close', () => {
  it('replays an edit made just before the page closed at the next opening', async () => {
    const repo = await newRepo({ 'a.md': 'committed' });
    const store: PendingStore = memoryPendingStore();
    const first = adapterFor(repo, 'main', { pendingStore: store });
    await first.writeFile('a.md', 'typed just before closing');
    await first.writeFile('new.md', 'brand new');
    first.close();
    expect(await github.readFile(repo, 'a.md')).toBe('committed');

    const second = adapterFor(repo, 'main', { pendingStore: store });
    expect(await second.readFile('a.md')).toBe('typed just before closing');
    await second.flush();
    expect(await github.readFile(repo, 'a.md')).toBe('typed just before closing');
    expect(await github.readFile(repo, 'new.md')).toBe('brand new');
    expect((await github.listFiles(repo)).some((f) => f.includes('conflict'))).toBe(false);
  });
});

describe('repository questions', () => {
  it('reads history, a large file at a commit, and restores a deleted note', async () => {
    const repo = await newRepo({ 'n.md': 'first' });
    const big = `# Big\n${'x'.repeat(1_100_000)}`;
    const adapter = adapterFor(repo);
    await adapter.writeFile('n.md', big);
    await adapter.flush();
    const history = await adapter.getFileHistory('n.md');
    expect(history.map((h) => [h.message, h.author])).toEqual([
      ['Update 1 file via Scrivlo', 'ada'],
      ['Seed', 'Other Device'],
    ]);
    expect(await adapter.getFileAtCommit('n.md', history[0].sha)).toBe(big);

    await adapter.deleteFile('n.md');
    await adapter.flush();
    const deleted = await adapter.getDeletedFiles();
    expect(deleted).toEqual([expect.objectContaining({ filename: 'n.md', originalPath: 'n.md', source: 'git' })]);
    const requests = github.requests.length;
    await adapter.getDeletedFiles();
    expect(github.requests.length).toBe(requests);
    await adapter.restoreDeletedFile(deleted[0]);
    expect(await github.readFile(repo, 'n.md')).toBe(big);
  });

  it('creates, lists, publishes and deletes draft branches; a conflicting publish answers 409', async () => {
    const repo = await newRepo({ 'a.md': 'base' });
    const adapter = adapterFor(repo);
    const draft = await adapter.createDraftBranch('blog');
    expect(draft).toEqual({ name: 'draft/blog', displayName: 'blog', sha: await adapter.getMainHeadSha() });
    await github.commitFiles(repo, { 'b.md': 'on draft' }, { branch: 'draft/blog' });
    expect(await adapter.listDraftBranches()).toEqual([expect.objectContaining({ name: 'draft/blog', displayName: 'blog' })]);
    await adapter.mergeDraftToMain('draft/blog');
    expect(await github.listFiles(repo)).toEqual(['a.md', 'b.md']);
    expect((await messages(repo))[0]).toBe('Publish draft: blog');
    await adapter.deleteBranch('draft/blog');
    expect(await adapter.listDraftBranches()).toEqual([]);

    await adapter.createDraftBranch('clash');
    await github.commitFiles(repo, { 'a.md': 'draft side' }, { branch: 'draft/clash' });
    await github.commitFiles(repo, { 'a.md': 'main side' });
    await expect(adapter.mergeDraftToMain('draft/clash')).rejects.toMatchObject({ status: 409 });
  });
});
