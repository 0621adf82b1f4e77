import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUIStore } from '../../state/uiStore';
import { button, click, renderInto, text, waitFor } from '../../storage/vaults/testing/dom';
import { useNoteStore } from '../notes/noteStore';
import { closeTestVault, noteText, openTestVault } from '../notes/testVault';
import { TrashView } from './TrashView';
import { useTrashStore } from './trashStore';

const PLAN = '00000000-0000-4000-8000-000000000001';
const IDEAS = '00000000-0000-4000-8000-000000000002';
const listed = () => useNoteStore.getState().notes.map((n) => n.title).sort();
const rows = () => Array.from(document.querySelectorAll('.trash-row')).map((r) => r.textContent);

let view: ReturnType<typeof renderInto> | null = null;

beforeEach(() => {
  useTrashStore.setState({ items: [], isLoading: false });
});
afterEach(() => {
  view?.unmount();
  view = null;
  closeTestVault();
  vi.restoreAllMocks();
});

describe('the trash view of a local vault', () => {
  it('lists deleted notes, restores one into its folder and deletes one for good', async () => {
    const vault = await openTestVault({ 'Work/plan.md': noteText(PLAN, '# Plan'), 'ideas.md': noteText(IDEAS, '# Ideas') });
    await useNoteStore.getState().deleteNote(PLAN);
    await useNoteStore.getState().deleteNote(IDEAS);
    await vault.fs.deleteDirectory('/vault/Work');
    expect(listed()).toEqual([]);

    view = renderInto(<TrashView />);
    await waitFor(() => expect(rows()).toHaveLength(2));
    expect(text()).toContain('Trash2');
    expect(rows()[1]).toContain('planWork/plan.md');

    click(document.querySelector<HTMLElement>('[title="Restore"][aria-label="Restore plan"]')!);
    await waitFor(() => expect(listed()).toEqual(['Plan']));
    expect(vault.noteFiles()).toEqual(['Work/plan.md']);
    expect(rows()).toHaveLength(1);

    click(document.querySelector<HTMLElement>('[title="Delete permanently"]')!);
    await waitFor(() => expect(text()).toContain('Trash is empty'));
    expect(await vault.provider.getTrashItems()).toEqual([]);
  });

  it('empties only on the second click, and the Back button closes the view', async () => {
    const vault = await openTestVault({ 'a.md': noteText(PLAN, '# A'), 'b.md': noteText(IDEAS, '# B') });
    await useNoteStore.getState().deleteNote(PLAN);
    await useNoteStore.getState().deleteNote(IDEAS);
    view = renderInto(<TrashView />);
    await waitFor(() => expect(rows()).toHaveLength(2));

    click(button('Empty'));
    expect(rows()).toHaveLength(2);
    expect(button('Confirm').className).toContain('--confirm');
    click(button('Confirm'));
    await waitFor(() => expect(text()).toContain('Trash is empty'));
    expect(vault.fs.files('/vault/.scrivlo/trash').filter((p) => !p.endsWith('.trash-meta.json'))).toEqual([]);

    useUIStore.setState({ trashViewOpen: true });
    click(button('', document.querySelector('.trash-view__header')!));
    expect(useUIStore.getState().trashViewOpen).toBe(false);
  });

  it('shows an empty trash when loading fails, and keeps the row when a restore fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const vault = await openTestVault({ 'a.md': noteText(PLAN, '# A') });
    await useNoteStore.getState().deleteNote(PLAN);
    view = renderInto(<TrashView />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    vi.spyOn(vault.fs, 'moveFile').mockRejectedValueOnce(new Error('disk full'));
    click(document.querySelector<HTMLElement>('[title="Restore"]')!);
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Failed to restore item:', expect.any(Error)));
    expect(rows()).toHaveLength(1);
    expect(await vault.fs.exists('/vault/.scrivlo/trash/a.md')).toBe(true);

    vi.spyOn(vault.provider, 'getTrashItems').mockRejectedValue(new Error('disk gone'));
    await useTrashStore.getState().loadTrash();
    expect(console.error).toHaveBeenCalledWith('Failed to load trash:', expect.any(Error));
    await waitFor(() => expect(text()).toContain('Trash is empty'));
  });
});
