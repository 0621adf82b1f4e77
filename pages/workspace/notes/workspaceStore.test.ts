import { afterEach, describe, expect, it, vi } from 'vitest';
import { resetStorage } from '../../storage/activeStorage';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from './noteStore';
import { closeTestVault, noteText, openTestVault, TEST_ROOT } from './testVault';

const N1 = '00000000-0000-4000-8000-000000000001';
const N2 = '00000000-0000-4000-8000-000000000002';
const workspace = () => useWorkspaceStore.getState();
const paths = () => workspace().folders.map((f) => f.path);

afterEach(closeTestVault);

describe('folder operations', () => {
  it('loads the folders and appends a created one', async () => {
    await openTestVault({}, ['Work', 'Work/Q1', 'Home']);
    expect(paths().sort()).toEqual(['Home', 'Work', 'Work/Q1']);
    const made = await workspace().createFolder('Drafts', 'Work');
    expect(made).toMatchObject({ path: 'Work/Drafts', name: 'Drafts', parentPath: 'Work' });
    expect(paths().at(-1)).toBe('Work/Drafts');
    expect(workspace().isLoading).toBe(false);
  });

  it('reloads folders and notes after a rename, since every path below changed', async () => {
    await openTestVault({ 'Work/Q1/plan.md': noteText(N1, '# Plan') }, ['Work', 'Work/Q1']);
    const renamed = await workspace().renameFolder('Work', 'Job');
    expect(renamed).toMatchObject({ path: 'Job', name: 'Job' });
    expect(paths().sort()).toEqual(['Job', 'Job/Q1']);
    expect(useNoteStore.getState().notes[0].folderPath).toBe('Job/Q1');
  });

  it('deletes a folder with its subfolders and notes but keeps a sibling with the same prefix', async () => {
    await openTestVault(
      { 'Work/a.md': noteText(N1, '# A'), 'Workshop/b.md': noteText(N2, '# B') },
      ['Work', 'Work/Sub', 'Workshop'],
    );
    await workspace().deleteFolder('Work');
    expect(paths()).toEqual(['Workshop']);
    expect(useNoteStore.getState().notes.map((n) => n.id)).toEqual([N2]);
  });

  it('changes colour, icon and lock in the list at once and saves them', async () => {
    const vault = await openTestVault({}, ['Work']);
    await workspace().updateFolderMeta('Work', { color: 'teal', icon: '🚀', locked: true });
    expect(workspace().folders[0]).toMatchObject({ color: 'teal', icon: '🚀', isLocked: true });
    const meta = JSON.parse(await vault.read('.scrivlo/folder-meta.json'));
    expect(meta.folders.Work).toMatchObject({ color: 'teal', icon: '🚀', locked: true });
  });

  it('keeps a colour change in the list when saving it fails', async () => {
    const vault = await openTestVault({}, ['Work']);
    vault.fs.failWhen('writeFile', /folder-meta\.json$/, 'Read-only file system');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(workspace().updateFolderMeta('Work', { color: 'red' })).resolves.toBeUndefined();
    expect(workspace().folders[0].color).toBe('red');
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });

  it('takes back a lock whose save failed and passes the failure on', async () => {
    const vault = await openTestVault({}, ['Work']);
    vault.fs.failWhen('writeFile', /folder-meta\.json$/, 'Read-only file system');
    await expect(workspace().updateFolderMeta('Work', { locked: true })).rejects.toThrow('Read-only file system');
    expect(workspace().folders[0].isLocked).toBe(false);
  });

  it('gives every reordered folder its position as sort order', async () => {
    const vault = await openTestVault({}, ['A', 'B', 'C']);
    await workspace().reorderFolders(['C', 'A', 'B']);
    const order = Object.fromEntries(workspace().folders.map((f) => [f.path, f.sortOrder]));
    expect(order).toEqual({ C: 0, A: 1, B: 2 });
    const meta = JSON.parse(await vault.read('.scrivlo/folder-meta.json'));
    expect(meta.folders.C.sortOrder).toBe(0);
    expect(meta.folders.B.sortOrder).toBe(2);
  });

  it.each([
    ['createFolder', () => workspace().createFolder('New')],
    ['renameFolder', () => workspace().renameFolder('Work', 'Job')],
    ['deleteFolder', () => workspace().deleteFolder('Work')],
  ])('%s leaves the list as it was when the provider fails', async (_name, run) => {
    const vault = await openTestVault({}, ['Work']);
    for (const op of ['createDirectory', 'moveFile', 'deleteDirectory'] as const) vault.fs.failWhen(op, new RegExp(`^${TEST_ROOT}/`), 'Permission denied');
    const before = workspace().folders;
    await expect(run()).rejects.toThrow('Permission denied');
    expect(workspace().folders).toEqual(before);
  });

  it('fails with the missing-vault error while no vault is open, changing nothing', async () => {
    await openTestVault({}, ['Work']);
    resetStorage();
    await expect(workspace().updateFolderMeta('Work', { color: 'red' })).rejects.toThrow('No vault configured');
    expect(workspace().folders[0].color).toBeNull();
  });
});
