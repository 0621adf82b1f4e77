// Drafts against the GitHub stand-in: every branch, merge and commit is real git.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { FileSystemProvider } from '../../storage/fileSystemProvider';
import { GitHubAdapter } from '../github/githubAdapter';
import { GitHubClient } from '../github/githubClient';
import { memoryPendingStore } from '../github/pendingStore';
import { switchBranch } from './branchSwitch';
import { DraftRequests } from './draftRequests';
import { createDraftsStore } from './draftsStore';
import { MAIN_MOVED_MESSAGE } from './mergeCommit';
import { branchToOpen } from './startBranch';

vi.setConfig({ testTimeout: 60_000 });

const TOKEN = 'ghp_drafts_token';
const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff, 0xfe, 0x80, 0x00, 0x01]);
let github: FakeGitHub;
let repoCount = 0;
const opened: GitHubAdapter[] = [];

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
});
afterAll(() => github.close());
afterEach(() => {
  for (const adapter of opened.splice(0)) adapter.close();
});

async function openOn(repo: string, branch: string) {
  const adapter = new GitHubAdapter(TOKEN, 'ada', repo, branch, { baseUrl: github.url, pendingStore: memoryPendingStore(), flushDelayMs: 60_000 });
  opened.push(adapter);
  await adapter.ensureTree();
  const provider = new FileSystemProvider(adapter, null);
  await provider.initialize('');
  return { adapter, provider };
}

/** A repository whose main holds the named notes, and a drafts store over a vault opened on main. */
async function setUp(titles: string[]) {
  const repo = `drafts-${++repoCount}`;
  github.addRepo({ name: repo, autoInit: true });
  await github.repo(repo).ready;
  let session = await openOn(repo, 'main');
  const ids: Record<string, string> = {};
  for (const title of titles) ids[title] = (await session.provider.createNote({ title, content: `<p>${title} line one</p><p>shared line</p>` })).id;
  await session.adapter.flush();
  const remembered: string[] = [];
  const deps = {
    target: () => ({ token: TOKEN, owner: 'ada', repo }),
    flushPendingSaves: async () => undefined,
    closeOpenNotes: () => undefined,
    adapter: () => session.adapter,
    resetStorage: async () => session.adapter.close(),
    open: async (_t: unknown, branch: string) => {
      session = await openOn(repo, branch);
    },
    loadLists: async () => undefined,
    rememberBranch: (_t: unknown, branch: string) => void remembered.push(branch),
  };
  const store = createDraftsStore({
    requests: () => new DraftRequests(session.adapter.client),
    openBranch: () => session.adapter.currentBranch,
    configuredBranch: () => 'main',
    flushAll: () => session.adapter.flush(),
    switchBranch: (branch) => switchBranch(deps, branch),
  });
  await store.getState().loadDrafts();
  return { repo, store, ids, remembered, session: () => session };
}

const mainFiles = (repo: string) => github.listFiles(repo, 'main');
const branches = async (repo: string) => (await new DraftRequests(new GitHubClient(TOKEN, github.url, 'ada', repo)).listDrafts()).map((d) => d.name);

async function mainBytes(repo: string, path: string): Promise<Uint8Array> {
  const { adapter } = await openOn(repo, 'main');
  return adapter.readBinaryFile(path);
}

describe('a draft without conflicts', () => {
  it('is created from main, takes a rename and an image, and publishes through GitHub', async () => {
    const { repo, store, ids, remembered, session } = await setUp(['Alpha', 'Beta']);
    const before = await mainFiles(repo);

    await store.getState().createDraft('Blog Rewrite!');
    expect(store.getState().activeDraft?.name).toBe('draft/blog-rewrite');
    expect(session().adapter.currentBranch).toBe('draft/blog-rewrite');
    expect(remembered).toEqual(['draft/blog-rewrite']);

    await session().provider.updateNote(ids.Beta, { title: 'Beta Renamed' });
    const image = await session().provider.uploadAttachment(ids.Alpha, 'pic.png', PNG, 'image/png');
    await session().adapter.flush();
    expect(await mainFiles(repo)).toEqual(before);

    await store.getState().publishDraft('draft/blog-rewrite');
    const state = store.getState();
    expect(state.githubConflict).toBeNull();
    expect(state.activeDraft).toBeNull();
    expect(state.isSwitching).toBe(false);
    expect(session().adapter.currentBranch).toBe('main');
    expect(await branches(repo)).toEqual([]);
    const after = await mainFiles(repo);
    expect(after).toContain('beta-renamed.md');
    expect(after).not.toContain('beta.md');
    expect(await mainBytes(repo, image.storagePath)).toEqual(PNG);
  });

  it('starts a draft with the edits still waiting on main', async () => {
    const { repo, store, ids, session } = await setUp(['Alpha']);
    await session().provider.updateNote(ids.Alpha, { content: '<p>typed just now</p>' });
    await store.getState().createDraft('later');
    expect(await github.readFile(repo, 'alpha.md', 'draft/later')).toContain('typed just now');
  });
});

describe('a draft with conflicts', () => {
  async function conflicted() {
    const ctx = await setUp(['Alpha', 'Beta', 'Delta']);
    const { repo, store, ids, session } = ctx;
    await session().adapter.writeFile('plain.txt', 'base\n');
    await session().adapter.flush();
    await store.getState().createDraft('x');

    await session().provider.updateNote(ids.Alpha, { content: '<p>Alpha from the draft</p>' });
    await session().provider.updateNote(ids.Beta, { title: 'Beta Renamed' });
    await session().provider.deleteNote(ids.Delta);
    await session().adapter.writeFile('plain.txt', '');
    const image = await session().provider.uploadAttachment(ids.Alpha, 'pic.png', PNG, 'image/png');
    await session().adapter.flush();

    const alpha = (await github.readFile(repo, 'alpha.md', 'main'))!;
    const delta = (await github.readFile(repo, 'delta.md', 'main'))!;
    await github.commitFiles(repo, {
      'alpha.md': alpha.replace('Alpha line one', 'Alpha from main'),
      'delta.md': delta.replace('shared line', 'Delta edited on main'),
      'plain.txt': 'changed on main\n',
      'Main Only.md': '# Main Only\n',
    });
    await store.getState().publishDraft('draft/x');
    return { ...ctx, image };
  }

  it('lists both-sides files for a choice and the one-side files as auto-merged', async () => {
    const { store, session } = await conflicted();
    const conflict = store.getState().githubConflict!;
    expect(store.getState().isSwitching).toBe(false);
    expect(session().adapter.currentBranch).toBe('draft/x');
    const byPath = new Map(conflict.conflictedFiles.map((f) => [f.path, f]));
    expect([...byPath.keys()].sort()).toEqual(['alpha.md', 'delta.md', 'plain.txt']);
    expect(byPath.get('alpha.md')!.draftContent).toContain('Alpha from the draft');
    expect(byPath.get('alpha.md')!.mainContent).toContain('Alpha from main');
    // Deleted on the draft: missing. Emptied on the draft: an empty text, not a deletion.
    expect(byPath.get('delta.md')!.draftContent).toBeNull();
    expect(byPath.get('plain.txt')!.draftContent).toBe('');
    const auto = conflict.autoMergeFiles.map((f) => `${f.source}:${f.path}:${f.sha === null ? 'gone' : 'blob'}`);
    expect(auto).toEqual(expect.arrayContaining(['main:Main Only.md:gone', 'draft:beta.md:gone', 'draft:beta-renamed.md:blob']));
  });

  it('writes the merge commit with the choices, the draft-only rename and image, main first', async () => {
    const { repo, store, image } = await conflicted();
    const { githubConflict } = store.getState();
    const { mainHeadSha, draftHeadSha } = githubConflict!;
    store.getState().resolveGitHubConflictFile('alpha.md', 'manual', '# Alpha\n\nBoth, merged by hand\n');
    store.getState().resolveGitHubConflictFile('delta.md', 'draft');
    store.getState().resolveGitHubConflictFile('plain.txt', 'draft');
    await store.getState().applyGitHubResolutions();

    expect(store.getState().githubConflict).toBeNull();
    expect(store.getState().isCreatingMergeCommit).toBe(false);
    const [merge] = await github.commits(repo, 'main');
    expect(merge.message).toBe('Merge draft/x: resolve conflicts via Scrivlo');
    expect(merge.parents).toEqual([mainHeadSha, draftHeadSha]);
    const files = await mainFiles(repo);
    expect(files).not.toContain('delta.md');
    expect(files).not.toContain('beta.md');
    expect(files).toEqual(expect.arrayContaining(['beta-renamed.md', 'Main Only.md', image.storagePath]));
    expect(await github.readFile(repo, 'alpha.md', 'main')).toBe('# Alpha\n\nBoth, merged by hand\n');
    expect(await github.readFile(repo, 'plain.txt', 'main')).toBe('');
    expect(await mainBytes(repo, image.storagePath)).toEqual(PNG);
    expect(await branches(repo)).toEqual([]);
  });

  it('reports main moving before the merge commit and leaves main and the draft as they are', async () => {
    const { repo, store } = await conflicted();
    for (const f of store.getState().githubConflict!.conflictedFiles) store.getState().resolveGitHubConflictFile(f.path, 'draft');
    const moved = await github.commitFiles(repo, { 'Late.md': '# Late\n' });
    await expect(store.getState().applyGitHubResolutions()).rejects.toThrow(MAIN_MOVED_MESSAGE);
    expect((await github.commits(repo, 'main'))[0].sha).toBe(moved);
    expect(await branches(repo)).toEqual(['draft/x']);
    expect(store.getState().isCreatingMergeCommit).toBe(false);
    expect(store.getState().githubConflict).not.toBeNull();
  });

  it('passes on a failed read while working out the conflicts, with the flags cleared', async () => {
    const ctx = await setUp(['Alpha']);
    const { repo, store, ids, session } = ctx;
    await store.getState().createDraft('y');
    await session().provider.updateNote(ids.Alpha, { content: '<p>draft side</p>' });
    await session().adapter.flush();
    const alpha = (await github.readFile(repo, 'alpha.md', 'main'))!;
    await github.commitFiles(repo, { 'alpha.md': alpha.replace('Alpha line one', 'main side') });
    github.failNext('GET', /\/contents\/alpha\.md/, { status: 502, body: { message: 'Server Error' } });
    await expect(store.getState().publishDraft('draft/y')).rejects.toThrow('Server Error');
    expect(store.getState().githubConflict).toBeNull();
    expect(store.getState().isSwitching).toBe(false);
  });
});

describe('the branch a vault opens on', () => {
  it.each([
    ['its saved draft that still exists', { owner: 'ada', name: 'REPO' }, 'draft/kept', 'draft/kept', false],
    ['its configured branch when the saved draft is gone', { owner: 'ada', name: 'REPO' }, 'draft/gone', 'main', true],
    ['its configured branch when the draft was saved for another repository', { owner: 'ada', name: 'other' }, 'draft/kept', 'main', false],
    ['its configured branch when no draft was saved', { owner: 'ada', name: 'REPO' }, 'main', 'main', false],
  ])('is %s', async (_name, savedRepo, savedBranch, expected, forgotten) => {
    const repo = `start-${++repoCount}`;
    github.addRepo({ name: repo, autoInit: true });
    await github.repo(repo).ready;
    const requests = new DraftRequests(new GitHubClient(TOKEN, github.url, 'ada', repo));
    await requests.createDraft('kept', 'main');
    const forget = vi.fn();
    const selectedRepo = { ...savedRepo, name: savedRepo.name === 'REPO' ? repo : savedRepo.name };
    expect(await branchToOpen(requests, 'ada', repo, 'main', { selectedRepo, selectedBranch: savedBranch }, forget)).toBe(expected);
    expect(forget).toHaveBeenCalledTimes(forgotten ? 1 : 0);
  });

  it('opens the configured branch but keeps the choice when GitHub cannot be asked', async () => {
    const repo = `start-${++repoCount}`;
    github.addRepo({ name: repo, autoInit: true });
    await github.repo(repo).ready;
    const requests = new DraftRequests(new GitHubClient(TOKEN, github.url, 'ada', repo));
    await requests.createDraft('kept', 'main');
    github.failNext('GET', /\/git\/ref\/heads\/draft/, { status: 503, body: { message: 'Unavailable' } });
    const forget = vi.fn();
    expect(await branchToOpen(requests, 'ada', repo, 'main', { selectedRepo: { owner: 'ada', name: repo }, selectedBranch: 'draft/kept' }, forget)).toBe('main');
    expect(forget).not.toHaveBeenCalled();
  });
});
