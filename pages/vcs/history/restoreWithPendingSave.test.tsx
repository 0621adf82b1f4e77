// Restoring a version while an edit of that note still waits for its autosave, with the editor
// session as the screen runs it, over a GitHub vault on the stand-in.
import type { Editor } from '@tiptap/core';
import { useEffect } from 'react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { createTestEditor, destroyTestEditor, typeText } from '../../editor/schema/testing/testEditor';
import { useNoteSession } from '../../editor/screen/useNoteSession';
import { renderInto } from '../../shell/testRender';
import { useToastStore } from '../../state/toastStore';
import { getFileSystemProvider, getGitHubAdapter, initializeGitHubStorage, resetStorage } from '../../storage/activeStorage';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { memoryPendingStore } from '../github/pendingStore';
import type { HistoryEntry } from '../github/repositoryQueries';
import { restoreCommit, restoreSelectedVersion } from './restoreVersion';
import { useVersionHistoryStore } from './versionHistoryStore';

// Real git behind the stand-in: slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

const TOKEN = 'ghp_restore_token';
const NOTE = '00000000-0000-4000-8000-0000000000d1';
const note = (body: string) => `---\nid: ${NOTE}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;
const history = () => useVersionHistoryStore.getState();

let github: FakeGitHub;
let editor: Editor;
let repoCount = 0;
let unmount = () => {};

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN] });
});
afterAll(() => github.close());
afterEach(async () => {
  unmount();
  unmount = () => {};
  history().reset();
  useNoteStore.getState().reset();
  destroyTestEditor(editor);
  await resetStorage();
  useToastStore.setState({ toasts: [] });
});

function Session({ onReady }: { onReady: (changed: () => void) => void }) {
  const session = useNoteSession(editor, 'wysiwyg', false);
  useEffect(() => onReady(session.documentChanged), [session.documentChanged, onReady]);
  return null;
}

/** A note with two versions on GitHub, the older one selected, and an edit waiting to be saved. */
async function openWithWaitingEdit(): Promise<{ repo: string; first: HistoryEntry }> {
  const repo = `restore-${++repoCount}`;
  github.addRepo({ name: repo });
  await github.commitFiles(repo, { 'walks.md': note('# Walks\n\nA walk by the river.') }, { message: 'First walk' });
  await github.commitFiles(repo, { 'walks.md': note('# Walks\n\nA walk by the river.\n\nHills.') }, { message: 'Second walk' });
  await initializeGitHubStorage(TOKEN, github.login, repo, 'main', {
    adapter: { baseUrl: github.url, pendingStore: memoryPendingStore(), flushDelayMs: 60_000, pollIntervalMs: 3_600_000 },
  });
  await useNoteStore.getState().loadNotes();
  await useNoteStore.getState().setActiveNote(NOTE);
  await history().loadHistory(NOTE);
  const first = history().commits[1];
  await history().selectVersion(first, NOTE);

  editor = createTestEditor();
  let changed = () => {};
  ({ unmount } = renderInto(<Session onReady={(fn) => (changed = fn)} />));
  await vi.waitFor(() => expect(editor.getText()).toContain('Hills.'));
  editor.on('update', () => changed());
  editor.commands.focus('end');
  typeText(editor, ' Typed here.');
  return { repo, first };
}

describe('restoring a version over a waiting edit', () => {
  it.each<[string, (version: HistoryEntry) => Promise<boolean>]>([
    ['from the history panel (the version selected there)', () => restoreSelectedVersion(NOTE)],
    ['from the revert menu', (version) => restoreCommit(NOTE, version)],
  ])('%s: the restored text stays and shows; the edit is kept in history', async (_name, restore) => {
    const { repo, first } = await openWithWaitingEdit();

    // The edit's save is still waiting for its delay.
    expect(await restore(first)).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 1500));

    const adapter = getGitHubAdapter()!;
    const path = getFileSystemProvider()!.getNoteFilePath(NOTE)!;
    const stored = await adapter.readFile(path);
    expect(stored).toContain('A walk by the river.');
    expect(stored).not.toContain('Hills');
    await vi.waitFor(() => expect(editor.getText()).toContain('A walk by the river.'));
    expect(editor.getText()).not.toContain('Hills');

    await adapter.flush();
    const [restored, typed] = await adapter.getFileHistory(path);
    expect(await adapter.getFileAtCommit(path, restored.sha)).not.toContain('Hills');
    expect(await adapter.getFileAtCommit(path, typed.sha)).toMatch(/Hills\. Typed here\./);
    expect((await github.listFiles(repo)).filter((f) => f.includes('conflict'))).toEqual([]);
    expect(useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`)).toEqual(['success: Version restored']);
  });

  it('does not restore over a waiting edit that cannot be committed first; the edit stays', async () => {
    await openWithWaitingEdit();
    github.failNext('PUT', /\/contents\/walks\.md/, { status: 502, body: { message: 'Bad gateway' } }, 10);

    expect(await restoreSelectedVersion(NOTE)).toBe(false);
    const [toast] = useToastStore.getState().toasts;
    expect(toast.type).toBe('error');
    expect(toast.message).toMatch(/^Your latest edit could not be saved to GitHub.*so the version was not restored$/);
    const path = getFileSystemProvider()!.getNoteFilePath(NOTE)!;
    expect(await getGitHubAdapter()!.readFile(path)).toMatch(/Hills\. Typed here\./);
    await vi.waitFor(() => expect(editor.getText()).toContain('Hills. Typed here.'));
  });
});
