import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { getGitHubAdapter, initializeGitHubStorage, resetStorage } from '../../storage/activeStorage';
import { memoryPendingStore } from '../../vcs/github/pendingStore';
import { useNoteStore } from '../notes/noteStore';
import { useTrashStore } from './trashStore';

// Real git behind the stand-in: slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

const TOKEN = 'ghp_trash_token';
const IDEAS = '00000000-0000-4000-8000-0000000000a1';
const PLAN = '00000000-0000-4000-8000-0000000000a2';
const note = (id: string, body: string) => `---\nid: ${id}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;

let github: FakeGitHub;
beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN] });
});
afterAll(() => github.close());
afterEach(async () => {
  await resetStorage();
  useTrashStore.setState({ items: [], isLoading: false });
});

async function openRepo(name: string, files: Record<string, string>) {
  github.addRepo({ name });
  await github.commitFiles(name, files, { message: 'Seed' });
  const provider = await initializeGitHubStorage(TOKEN, github.login, name, 'main', {
    adapter: { baseUrl: github.url, pendingStore: memoryPendingStore(), flushDelayMs: 60_000, pollIntervalMs: 3_600_000 },
  });
  await useNoteStore.getState().loadNotes();
  return provider;
}

describe('the trash of a GitHub vault', () => {
  it('lists notes deleted in the history and restores one beside a note re-created at its path', async () => {
    const provider = await openRepo('trash-restore', { 'ideas.md': note(IDEAS, '# Ideas\n\nthe old ideas'), 'work/plan.md': note(PLAN, '# Plan') });
    await provider.deleteNote(IDEAS);
    await provider.deleteNote(PLAN);
    await getGitHubAdapter()!.flush();

    await useTrashStore.getState().loadTrash();
    const items = useTrashStore.getState().items;
    expect(items.map((i) => [i.filename, i.originalPath, i.source])).toEqual([
      ['plan.md', 'work/plan.md', 'git'],
      ['ideas.md', 'ideas.md', 'git'],
    ]);
    expect(items.every((i) => i.deletedAt !== '')).toBe(true);

    // A note of the same name made while the trash is shown.
    await provider.createNote({ title: 'Ideas', content: '<p>brand new</p>' });

    await useTrashStore.getState().restoreItem(items[1]);
    expect(useTrashStore.getState().items.map((i) => i.filename)).toEqual(['plan.md']);
    // Committed at once, the re-created note untouched, and listed without reopening the vault.
    expect(await github.readFile('trash-restore', 'ideas-2.md')).toContain('the old ideas');
    expect(await github.readFile('trash-restore', 'ideas.md')).toContain('brand new');
    await useNoteStore.getState().loadNotes();
    expect(useNoteStore.getState().notes.find((n) => n.id === IDEAS)).toMatchObject({ title: 'Ideas' });
    expect(provider.getNoteFilePath(IDEAS)).toBe('ideas-2.md');
  });

  it('only takes items off the list on "Remove from Trash" and "Empty"; the history lists them again', async () => {
    const provider = await openRepo('trash-remove', { 'a.md': note(IDEAS, '# A'), 'b.md': note(PLAN, '# B') });
    await provider.deleteNote(IDEAS);
    await provider.deleteNote(PLAN);
    await getGitHubAdapter()!.flush();
    const store = useTrashStore.getState();
    await store.loadTrash();
    await store.deleteItem(useTrashStore.getState().items[0]);
    expect(useTrashStore.getState().items).toHaveLength(1);
    await store.emptyTrash();
    expect(useTrashStore.getState().items).toEqual([]);
    await store.loadTrash();
    expect(useTrashStore.getState().items.map((i) => i.filename).sort()).toEqual(['a.md', 'b.md']);
    expect(await github.listFiles('trash-remove')).not.toContain('a.md');
  });
});
