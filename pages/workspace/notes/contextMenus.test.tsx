import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { button, click, maybeButton, renderInto, text, waitFor } from '../../storage/vaults/testing/dom';
import type { NoteMeta } from '../../storage/format/types';
import { FolderContextMenu } from './FolderContextMenu';
import { NoteContextMenu } from './NoteContextMenu';
import { useNoteStore } from './noteStore';
import { closeTestVault, noteText, openTestVault } from './testVault';

const ROOT_NOTE = '00000000-0000-4000-8000-000000000001';
const WORK_NOTE = '00000000-0000-4000-8000-000000000002';
const FILES = {
  'plan.md': noteText(ROOT_NOTE, '# Plan\n\nSteps.', { extra: 'pinned: true\n' }),
  'Work/report.md': noteText(WORK_NOTE, '# Report'),
};
const FOLDERS = ['Work', 'Work/Q1', 'Home'];

let view: ReturnType<typeof renderInto> | null = null;
let closed = 0;
const note = (id: string) => useNoteStore.getState().notes.find((n) => n.id === id)!;
const toasts = () => useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`);
const menu = () => document.querySelector<HTMLElement>('[role="menu"]');

function openNoteMenu(target: NoteMeta) {
  view = renderInto(<NoteContextMenu note={target} at={{ x: 10, y: 10 }} onClose={() => (closed += 1)} />);
}

beforeEach(() => {
  closed = 0;
  useToastStore.setState({ toasts: [] });
  useUIStore.setState({ selectedFolderId: null });
});
afterEach(() => {
  view?.unmount();
  view = null;
  closeTestVault();
});

describe('note context menu', () => {
  it('unpins a pinned note and closes', async () => {
    await openTestVault(FILES, FOLDERS);
    openNoteMenu(note(ROOT_NOTE));
    click(button('Unpin note'));
    expect(closed).toBe(1);
    await waitFor(() => expect(note(ROOT_NOTE).isPinned).toBe(false));
  });

  it('folds out the folders as a tree; the own folder cannot be chosen', async () => {
    await openTestVault(FILES, FOLDERS);
    openNoteMenu(note(WORK_NOTE));
    click(button('Move to...'));
    expect(closed).toBe(0);
    const items = Array.from(menu()!.querySelectorAll<HTMLButtonElement>('.folder-chooser__item'));
    expect(items.map((b) => [b.textContent, b.style.paddingLeft, b.disabled])).toEqual([
      ['No folder', '16px', false],
      ['Home', '16px', false],
      ['Work', '16px', true],
      ['Q1', '28px', false],
    ]);
    click(items[2]);
    expect(closed).toBe(0);
    click(items[3]);
    await waitFor(() => expect(note(WORK_NOTE).folderPath).toBe('Work/Q1'));
    expect(toasts()).toEqual(['success: Moved to Q1']);
  });

  it('moves a note in a folder to the root, and offers "No folders" in a vault without any', async () => {
    await openTestVault(FILES, FOLDERS);
    openNoteMenu(note(WORK_NOTE));
    click(button('Move to...'));
    click(button('No folder'));
    await waitFor(() => expect(note(WORK_NOTE).folderPath).toBeNull());
    expect(toasts()).toEqual(['success: Moved to root']);
    view!.unmount();
    closeTestVault();
    await openTestVault({ 'plan.md': FILES['plan.md'] });
    openNoteMenu(note(ROOT_NOTE));
    click(button('Move to...'));
    expect(text(menu()!)).toContain('No folders');
    expect(maybeButton('No folder')).toBeUndefined();
  });

  it('duplicates and opens the copy, offering the split view only for other notes', async () => {
    await openTestVault(FILES, FOLDERS);
    await useNoteStore.getState().setActiveNote(WORK_NOTE);
    openNoteMenu(note(WORK_NOTE));
    expect(maybeButton('Open in split view')).toBeUndefined();
    click(button('Duplicate'));
    await waitFor(() => expect(toasts()).toEqual(['success: Note duplicated']));
    expect(useNoteStore.getState().activeNote?.title).toBe('Report (Copy)');
    view!.unmount();
    openNoteMenu(note(ROOT_NOTE));
    click(button('Open in split view'));
    await waitFor(() => expect(useNoteStore.getState().splitNote?.id).toBe(ROOT_NOTE));
  });

  it('deletes at once, and reports a failure as an error toast', async () => {
    const vault = await openTestVault(FILES, FOLDERS);
    openNoteMenu(note(ROOT_NOTE));
    vault.fs.failWhen('moveFile', /plan\.md$/, 'Permission denied');
    click(button('Delete'));
    await waitFor(() => expect(toasts()).toEqual(['error: Could not delete the note: Permission denied']));
    expect(note(ROOT_NOTE)).toBeDefined();
    vault.fs.clearFailures();
    view!.unmount();
    openNoteMenu(note(ROOT_NOTE));
    click(button('Delete'));
    await waitFor(() => expect(useNoteStore.getState().notes.map((n) => n.id)).toEqual([WORK_NOTE]));
  });
});

describe('folder context menu', () => {
  const folder = (path: string) => useWorkspaceStore.getState().folders.find((f) => f.path === path)!;
  const openFolderMenu = (path: string, at = { x: 10, y: 10 }) => {
    view = renderInto(<FolderContextMenu folder={folder(path)} at={at} onClose={() => (closed += 1)} />);
  };

  it('sets colour and icon at once and keeps the menu open', async () => {
    await openTestVault({}, FOLDERS);
    openFolderMenu('Work');
    click(document.querySelector<HTMLButtonElement>('[title="Teal"]')!);
    expect(folder('Work').color).toBe('teal');
    expect(document.querySelector('[title="Teal"]')?.getAttribute('aria-checked')).toBe('true');
    click(button('🚀'));
    expect(folder('Work').icon).toBe('🚀');
    click(button('Remove'));
    expect(folder('Work').icon).toBeNull();
    expect(closed).toBe(0);
  });

  it('names new subfolders uniquely across the whole vault and selects them', async () => {
    await openTestVault({}, FOLDERS);
    for (const [i, parent] of ['Work', 'Work', 'Home'].entries()) {
      openFolderMenu(parent);
      click(button('Add subfolder'));
      view!.unmount();
      view = null;
      await waitFor(() => expect(useWorkspaceStore.getState().folders).toHaveLength(FOLDERS.length + i + 1));
    }
    const made = useWorkspaceStore.getState().folders.filter((f) => f.name.startsWith('New Subfolder')).map((f) => f.path);
    expect(made).toEqual(['Work/New Subfolder', 'Work/New Subfolder 2', 'Home/New Subfolder 3']);
    expect(useUIStore.getState().selectedFolderId).toBe('Home/New Subfolder 3');
    expect(closed).toBe(3);
  });

  it('stays inside the window: at most 220 px from the right and 340 px from the bottom', async () => {
    await openTestVault({}, FOLDERS);
    openFolderMenu('Work', { x: window.innerWidth - 5, y: window.innerHeight - 5 });
    expect(menu()!.style.left).toBe(`${window.innerWidth - 220}px`);
    expect(menu()!.style.top).toBe(`${window.innerHeight - 340}px`);
  });
});
