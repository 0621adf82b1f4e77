import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { getFileSystemProvider, getGitHubAdapter, initializeGitHubStorage, resetStorage } from '../../storage/activeStorage';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { memoryPendingStore } from '../github/pendingStore';
import { restoreSelectedVersion } from './restoreVersion';
import { useVersionHistoryStore } from './versionHistoryStore';

// Real git behind the stand-in: slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

const TOKEN = 'ghp_history_token';
const TRIP = '00000000-0000-4000-8000-0000000000b1';
const OTHER = '00000000-0000-4000-8000-0000000000b2';
const note = (id: string, body: string) => `---\nid: ${id}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;
const history = () => useVersionHistoryStore.getState();

let github: FakeGitHub;
beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN] });
});
afterAll(() => github.close());
afterEach(async () => {
  github.setDelay(0);
  history().reset();
  await resetStorage();
  useNoteStore.getState().reset();
  useToastStore.setState({ toasts: [] });
});

async function openRepo(name: string, commits: Record<string, string>[]) {
  github.addRepo({ name });
  for (const [i, files] of commits.entries()) await github.commitFiles(name, files, { message: `Edit ${i + 1}` });
  await initializeGitHubStorage(TOKEN, github.login, name, 'main', {
    adapter: { baseUrl: github.url, pendingStore: memoryPendingStore(), flushDelayMs: 60_000, pollIntervalMs: 3_600_000 },
  });
  await useNoteStore.getState().loadNotes();
}

describe('the version history of a note', () => {
  it('lists three commits, previews the first, compares it and restores it', async () => {
    await openRepo('history-three', [
      { 'travel/trip.md': note(TRIP, `# Trip\n\nDay one.\n\n![map](../.scrivlo/attachments/${TRIP}/map.png)`) },
      { 'travel/trip.md': note(TRIP, `# Trip\n\nDay one.\n\nDay two.\n\n![map](../.scrivlo/attachments/${TRIP}/map.png)`) },
      { 'travel/trip.md': note(TRIP, `# Journey\n\nDay one.\n\nDay two, rain.\n\n![map](../.scrivlo/attachments/${TRIP}/map.png)`) },
    ]);
    await useNoteStore.getState().setActiveNote(TRIP);
    await history().loadHistory(TRIP);
    expect(history().commits.map((c) => c.message)).toEqual(['Edit 3', 'Edit 2', 'Edit 1']);
    expect(history().hasMore).toBe(false);

    // The newest version equals the open note: nothing differs, images included.
    await history().selectVersion(history().commits[0], TRIP);
    history().showDiff(useNoteStore.getState().activeNote?.content);
    expect(history().diffResult!.filter((l) => l.type !== 'unchanged')).toEqual([]);

    const first = history().commits[2];
    await history().selectVersion(first, TRIP);
    expect(history().selectedCommit).toEqual(first);
    expect(history().previewContent).toContain(`src=".scrivlo/attachments/${TRIP}/map.png"`);
    history().showDiff(useNoteStore.getState().activeNote?.content);
    expect(history().diffMode).toBe(true);
    expect(history().diffResult!.filter((l) => l.type !== 'unchanged')).toEqual([
      { type: 'added', content: 'Day two, rain.' },
      { type: 'added', content: '' },
    ]);

    expect(await restoreSelectedVersion(TRIP)).toBe(true);
    expect(useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`)).toEqual(['success: Version restored']);
    expect(history().selectedCommit).toBeNull();
    await getGitHubAdapter()!.flush();
    const stored = await github.readFile('history-three', getFileSystemProvider()!.getNoteFilePath(TRIP)!);
    expect(stored).toContain('# Trip\n\nDay one.\n\n![map](../.scrivlo/attachments/');
    expect(stored).not.toContain('Day two');
    expect(useNoteStore.getState().activeNote?.title).toBe('Trip');
  });

  it('shows nothing of the old note when the note changes during a slow fetch', async () => {
    await openRepo('history-switch', [
      { 'a.md': note(TRIP, '# A\n\nfirst of A'), 'b.md': note(OTHER, '# B\n\nfirst of B') },
      { 'a.md': note(TRIP, '# A\n\nsecond of A') },
    ]);
    await useNoteStore.getState().setActiveNote(TRIP);
    await history().loadHistory(TRIP);
    const oldOfA = history().commits[1];

    github.setDelay(400);
    const slowVersion = history().selectVersion(oldOfA, TRIP);
    const slowList = history().loadHistory(TRIP);
    // The user opens note B meanwhile; the panel clears and loads B's history.
    await useNoteStore.getState().setActiveNote(OTHER);
    history().clearSelection();
    const listOfB = history().loadHistory(OTHER);
    await Promise.all([slowVersion, slowList, listOfB]);

    expect(history().noteId).toBe(OTHER);
    expect(history().selectedCommit).toBeNull();
    expect(history().previewContent).toBeNull();
    expect(history().commits.map((c) => c.message)).toEqual(['Edit 1']);
    // Nothing of A can be restored into B.
    expect(await restoreSelectedVersion(OTHER)).toBe(false);
    await getGitHubAdapter()!.flush();
    expect(await github.readFile('history-switch', 'b.md')).toContain('first of B');
  });
});
