import { afterEach, describe, expect, it } from 'vitest';
import { resetStorage } from '../../storage/activeStorage';
import { useNoteStore } from './noteStore';
import { closeTestVault, noteText, openTestVault, TEST_ROOT } from './testVault';

const A = '00000000-0000-4000-8000-00000000000a';
const B = '00000000-0000-4000-8000-00000000000b';
const C = '00000000-0000-4000-8000-00000000000c';

/** Three notes, newest first: c (Work), b (root), a (root, pinned). */
const FILES = {
  'plan.md': noteText(A, '# Plan\n\nFirst steps.', { modified: '2025-01-10T12:00:00.000Z', extra: 'tags:\n  - todo\npinned: true\n' }),
  'ideas.md': noteText(B, '# Ideas\n\nSome ideas.', { modified: '2025-01-11T12:00:00.000Z' }),
  'Work/report.md': noteText(C, '# Report\n\nNumbers.', { modified: '2025-01-12T12:00:00.000Z' }),
};

const store = () => useNoteStore.getState();
const ids = () => store().notes.map((n) => n.id);
const entry = (id: string) => store().notes.find((n) => n.id === id)!;

afterEach(closeTestVault);

describe('loading', () => {
  it('lists the notes newest first and reads one note as the active note', async () => {
    await openTestVault(FILES);
    expect(ids()).toEqual([C, B, A]);
    expect(store().isLoading).toBe(false);
    const note = await store().loadNote(B);
    expect(note?.content).toContain('Some ideas.');
    expect(store()).toMatchObject({ activeNoteId: B, activeNote: { id: B, title: 'Ideas' } });
    expect(await store().loadNote('unknown')).toBeNull();
    expect(store().activeNoteId).toBe(B);
  });

  it('fails with the missing-vault error while no vault is open', async () => {
    resetStorage();
    await expect(store().loadNotes()).rejects.toThrow('No vault configured. Please select a vault directory.');
    await expect(store().createNote()).rejects.toMatchObject({ name: 'VaultNotConfiguredError' });
    expect(store().isLoading).toBe(false);
  });
});

describe('creating and duplicating', () => {
  it.each([
    ['at the root, untitled', undefined, undefined, null, 'Untitled', 'untitled.md'],
    ['in a folder with a title', 'Work', 'Budget', 'Work', 'Budget', 'Work/budget.md'],
  ])('creates a note %s, lists it first and opens it', async (_name, folder, title, folderPath, expectedTitle, file) => {
    const vault = await openTestVault(FILES, ['Work']);
    const note = await store().createNote(folder, title);
    expect(note).toMatchObject({ title: expectedTitle, folderPath });
    expect(ids()).toEqual([note.id, C, B, A]);
    expect(store().notes[0]).not.toHaveProperty('content');
    expect(store()).toMatchObject({ activeNoteId: note.id, activeNote: { id: note.id } });
    expect(vault.noteFiles()).toContain(file);
  });

  it('duplicates title, content, folder and tags, but not the flags, and opens the copy', async () => {
    const vault = await openTestVault(FILES);
    const copy = await store().duplicateNote(A);
    expect(copy).toMatchObject({ title: 'Plan (Copy)', folderPath: null, tags: ['todo'], isPinned: false });
    expect(ids()[0]).toBe(copy!.id);
    expect(store().activeNoteId).toBe(copy!.id);
    const text = await vault.read('plan-copy.md');
    expect(text.replace(/^---[\s\S]*?---\n/, '')).toBe('# Plan (Copy)\n\nFirst steps.\n');
    expect(await store().duplicateNote('unknown')).toBeNull();
  });
});

describe('changing notes', () => {
  it('keeps an updated note in place and replaces it in both slots', async () => {
    await openTestVault(FILES);
    await store().setActiveNote(B);
    await store().setSplitNote(A);
    await store().updateNote(A, { content: '<h1>Plan</h1><p>Changed.</p>' });
    expect(ids()).toEqual([C, B, A]);
    expect(entry(A).preview).toContain('Changed.');
    expect(store().splitNote?.content).toContain('Changed.');
    await store().updateNote(B, { title: 'Ideas 2025' });
    expect(store().activeNote?.title).toBe('Ideas 2025');
    expect(entry(B).title).toBe('Ideas 2025');
  });

  it.each([
    ['pins an unpinned note', 'togglePin', B, { isPinned: true }, 'pinned: true'],
    ['unpins a pinned note', 'togglePin', A, { isPinned: false }, null],
    ['locks a note', 'toggleLock', B, { isLocked: true }, 'locked: true'],
  ] as const)('%s', async (_name, operation, id, expected, line) => {
    const vault = await openTestVault(FILES);
    await store()[operation](id);
    expect(entry(id)).toMatchObject(expected);
    const text = await vault.read(id === A ? 'plan.md' : 'ideas.md');
    if (line) expect(text).toContain(line);
    else expect(text).not.toMatch(/pinned|locked/);
  });

  it('ignores a pin toggle for a note that is not listed', async () => {
    await openTestVault(FILES);
    const before = store().notes;
    await store().togglePin('unknown');
    expect(store().notes).toBe(before);
  });

  it.each([
    ['into a folder', B, 'Work', 'Work/ideas.md'],
    ['to the root', C, null, 'report.md'],
  ])('moves a note %s', async (_name, id, folder, file) => {
    const vault = await openTestVault(FILES, ['Work']);
    await store().moveNoteToFolder(id, folder);
    expect(entry(id).folderPath).toBe(folder);
    expect(vault.noteFiles()).toContain(file);
  });

  it.each([
    ['the active note', 'active'],
    ['the split note', 'split'],
  ])('deleting %s trashes it and clears its slot', async (_name, slot) => {
    const vault = await openTestVault(FILES);
    await store().setActiveNote(slot === 'active' ? A : C);
    await store().setSplitNote(slot === 'split' ? A : B);
    await store().deleteNote(A);
    expect(ids()).toEqual([C, B]);
    expect(vault.fs.files(`${TEST_ROOT}/.scrivlo/trash`)).toContain(`${TEST_ROOT}/.scrivlo/trash/plan.md`);
    if (slot === 'active') expect(store()).toMatchObject({ activeNoteId: null, activeNote: null, splitNoteId: B });
    else expect(store()).toMatchObject({ splitNoteId: null, splitNote: null, activeNoteId: C });
  });
});

describe('failures leave the stores as they were', () => {
  it.each([
    ['createNote', () => store().createNote(null, 'New')],
    ['updateNote', () => store().updateNote(B, { title: 'Renamed' })],
    ['togglePin', () => store().togglePin(B)],
    ['moveNoteToFolder', () => store().moveNoteToFolder(B, 'Work')],
    ['duplicateNote', () => store().duplicateNote(B)],
    ['deleteNote', () => store().deleteNote(B)],
  ])('%s', async (_name, run) => {
    const vault = await openTestVault(FILES, ['Work']);
    await store().setActiveNote(B);
    vault.fs.failWhen('writeFile', /\.md$/, 'Disk full');
    vault.fs.failWhen('moveFile', /\.md$/, 'Disk full');
    const before = { ...store() };
    await expect(run()).rejects.toThrow('Disk full');
    expect({ ...store() }).toEqual(before);
  });
});

describe('the active and the split note', () => {
  it('clears the split view when its note is opened, and never splits the active note', async () => {
    await openTestVault(FILES);
    await store().setSplitNote(A);
    expect(store().splitNote?.id).toBe(A);
    await store().setActiveNote(A);
    expect(store()).toMatchObject({ activeNoteId: A, splitNoteId: null, splitNote: null });
    expect(await store().setSplitNote(A)).toBeNull();
    expect(store().splitNoteId).toBeNull();
  });

  it('clears the active slot when the note cannot be read, unless another was opened meanwhile', async () => {
    const vault = await openTestVault(FILES);
    vault.fs.failWhen('readFile', `${TEST_ROOT}/plan.md`, 'Permission denied');
    expect(await store().setActiveNote(A)).toBeNull();
    expect(store()).toMatchObject({ activeNoteId: null, activeNote: null });

    const failing = store().setActiveNote(A);
    const other = store().setActiveNote(B);
    await Promise.all([failing, other]);
    expect(store()).toMatchObject({ activeNoteId: B, activeNote: { id: B } });
  });

  it('keeps the note that was chosen last when two loads overlap', async () => {
    await openTestVault(FILES);
    await Promise.all([store().setActiveNote(A), store().setActiveNote(C)]);
    expect(store().activeNote?.id).toBe(C);
    await Promise.all([store().setSplitNote(A), store().setSplitNote(B)]);
    expect(store().splitNote?.id).toBe(B);
  });
});
