import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteFile, openMemoryVault, ROOT } from './testing/memoryVault';

const summary = (text: string) => ({ summary: text, generatedAt: '2025-01-10T12:00:00.000Z', noteSnapshots: {} });

describe('listing and creating folders', () => {
  it('lists folders depth first, without dot folders or ignored names, with their settings', async () => {
    const { fs, provider } = await openMemoryVault({
      '.scrivlo/folder-meta.json': JSON.stringify({ folders: { a: { color: 'blue', icon: '📁', sortOrder: 2, locked: true } } }),
    });
    for (const dir of ['b', 'a/x', '.hidden/y', 'node_modules', '_templates']) fs.seedFolder(`${ROOT}/${dir}`);
    const folders = await provider.getFolders();
    expect(folders.map((f) => f.path)).toEqual(['_templates', 'a', 'a/x', 'b']);
    expect(folders[1]).toEqual({ path: 'a', name: 'a', parentPath: null, sortOrder: 2, color: 'blue', icon: '📁', isLocked: true });
    expect(folders[2]).toEqual({ path: 'a/x', name: 'x', parentPath: 'a', sortOrder: 0, color: null, icon: null, isLocked: false });
  });

  it('creates a folder with its parents and refuses names that leave the vault', async () => {
    const { fs, provider } = await openMemoryVault();
    expect(await provider.createFolder('Work', 'Projects')).toMatchObject({ path: 'Projects/Work', name: 'Work', parentPath: 'Projects' });
    expect(await fs.exists(`${ROOT}/Projects/Work`)).toBe(true);
    for (const [name, parent] of [['../outside', null], ['a/../../b', null], ['x', '../up']] as const) {
      await expect(provider.createFolder(name, parent)).rejects.toThrow(/Invalid folder path/);
    }
    expect(await fs.exists('/outside')).toBe(false);
  });

  it('writes a changed folder setting into folder-meta.json', async () => {
    const { provider, read } = await openMemoryVault();
    await provider.createFolder('Work');
    expect(await provider.updateFolderMeta('Work', { color: 'red' })).toMatchObject({ color: 'red', icon: null, sortOrder: 0, isLocked: false });
    await provider.updateFolderMeta('Work', { locked: true, sortOrder: 3 });
    expect(await read('.scrivlo/folder-meta.json')).toBe(
      '{\n  "folders": {\n    "Work": {\n      "color": "red",\n      "icon": null,\n      "sortOrder": 3,\n      "locked": true\n    }\n  }\n}',
    );
  });
});

describe('renaming folders', () => {
  // A/broken.md fails to index, with a warning, at every opening.
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  const files = {
    'A/one.md': noteFile('one', '# One\n\nzebra crossing'),
    'A/B/two.md': noteFile('two', '# Two'),
    'A/B/photo.png': Uint8Array.from({ length: 3000 }, (_, i) => (i * 7) % 256),
    'A/broken.md': '---\nbad: [\n---\n',
    'keep.md': noteFile('keep', '# Keep'),
    '.scrivlo/folder-meta.json': JSON.stringify({
      folders: { A: { color: 'green', icon: '🌿', sortOrder: 1, locked: true }, 'A/B': { color: 'teal', icon: null, sortOrder: 4 }, AB: { color: 'red', icon: null, sortOrder: 0 } },
    }),
    '.scrivlo/folder-summaries.json': JSON.stringify({ summaries: { A: summary('about A'), 'A/B': summary('about B'), AB: summary('not below A') } }),
  };

  it.each([
    ['by the adapter', true],
    ['file by file where the adapter cannot move folders', false],
  ])('carries notes, files, settings and summaries to the new name (%s)', async (_case, movesDirectories) => {
    const { fs, provider, noteFiles, cache } = await openMemoryVault(files, { movesDirectories, cache: true });
    const folder = await provider.renameFolder('A', 'C');
    expect(folder).toMatchObject({ path: 'C', name: 'C', parentPath: null, color: 'green', icon: '🌿', sortOrder: 1, isLocked: true });
    expect(noteFiles()).toEqual(['C/B/photo.png', 'C/B/two.md', 'C/broken.md', 'C/one.md', 'keep.md']);
    expect(await fs.readBinaryFile(`${ROOT}/C/B/photo.png`)).toEqual(files['A/B/photo.png']);
    expect(await fs.exists(`${ROOT}/A`)).toBe(false);

    const folders = await provider.getFolders();
    expect(folders.find((f) => f.path === 'C/B')).toMatchObject({ color: 'teal', sortOrder: 4 });
    expect(Object.keys(JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/folder-meta.json`)).folders).sort()).toEqual(['AB', 'C', 'C/B']);
    expect(await provider.getFolderSummary('C/B')).toMatchObject({ summary: 'about B' });
    expect(await provider.getFolderSummary('A')).toBeNull();
    expect(await provider.getFolderSummary('AB')).toMatchObject({ summary: 'not below A' });

    expect(provider.getNoteFilePath('two')).toBe('C/B/two.md');
    expect(provider.getNotes().find((n) => n.id === 'two')?.folderPath).toBe('C/B');
    // Body words of moved notes stay searchable.
    expect(cache).not.toBeNull();
    expect((await provider.searchNotes('zebra')).map((r) => [r.note.id, r.note.folderPath])).toEqual([['one', 'C']]);

    // The file that failed to index moved too and still blocks its name.
    const created = await provider.createNote({ title: 'Broken', folderPath: 'C' });
    expect(provider.getNoteFilePath(created.id)).toBe('C/broken-2.md');
  });

  it('refuses to rename onto an existing sibling and changes nothing', async () => {
    const { fs, provider, noteFiles } = await openMemoryVault({ ...files, 'C/other.md': noteFile('other', '# Other') });
    const before = noteFiles();
    await expect(provider.renameFolder('A', 'C')).rejects.toThrow(/Cannot rename "A" to "C"/);
    expect(noteFiles()).toEqual(before);
    expect(provider.getNoteFilePath('one')).toBe('A/one.md');
    expect(JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/folder-meta.json`)).folders.A.color).toBe('green');
  });

  it.each([false, true])('renames a folder to another letter case (case ignored: %s)', async (caseInsensitive) => {
    const { fs, provider, noteFiles } = await openMemoryVault(files, { caseInsensitive });
    await provider.renameFolder('A', 'a');
    expect(noteFiles()).toEqual(['a/B/photo.png', 'a/B/two.md', 'a/broken.md', 'a/one.md', 'keep.md']);
    expect((await fs.listDirectory(ROOT)).map((e) => e.name).filter((n) => n.toLowerCase() === 'a')).toEqual(['a']);
    expect(provider.getNoteFilePath('one')).toBe('a/one.md');
  });

  it('refuses a new name with a path separator', async () => {
    const { provider } = await openMemoryVault(files);
    await expect(provider.renameFolder('A', '../C')).rejects.toThrow('Invalid folder name: ../C');
    await expect(provider.renameFolder('A', 'x/y')).rejects.toThrow('Invalid folder name: x/y');
  });
});

describe('deleting folders', () => {
  it('moves the folder\'s notes and files to the trash, restorable to their folder, then removes it', async () => {
    const { fs, provider, noteFiles, read } = await openMemoryVault(
      {
        'A/one.md': noteFile('one', '# One\n\nzebra'),
        'A/B/two.md': noteFile('two', '# Two'),
        'A/B/diagram.png': new Uint8Array([1, 2, 3]),
        'A/.DS_Store': 'x',
        'keep.md': noteFile('keep', '# Keep'),
        '.scrivlo/trash/one.md': noteFile('older', '# An older one'),
        '.scrivlo/attachments/one/photo.png': new Uint8Array([9]),
        '.scrivlo/folder-meta.json': JSON.stringify({ folders: { A: { color: 'green', icon: null, sortOrder: 0 }, 'A/B': { color: 'red', icon: null, sortOrder: 0 } } }),
        '.scrivlo/folder-summaries.json': JSON.stringify({ summaries: { 'A/B': summary('b') } }),
      },
      { cache: true },
    );
    await provider.deleteFolder('A');
    expect(noteFiles()).toEqual(['keep.md']);
    expect(await fs.exists(`${ROOT}/A`)).toBe(false);
    expect(provider.getNotes().map((n) => n.id)).toEqual(['keep']);
    expect(await provider.searchNotes('zebra')).toEqual([]);
    expect(JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/folder-meta.json`))).toEqual({ folders: {} });
    expect(await provider.getFolderSummary('A/B')).toBeNull();

    const items = await provider.getTrashItems();
    expect(items.map((i) => [i.filename, i.originalPath]).sort()).toEqual([
      ['one-2.md', 'A/one.md'],
      ['one.md', 'one.md'],
      ['two.md', 'A/B/two.md'],
    ]);
    expect(await read('.scrivlo/trash/one.md')).toContain('An older one');
    expect(await fs.readBinaryFile(`${ROOT}/.scrivlo/trash/diagram.png`)).toEqual(new Uint8Array([1, 2, 3]));
    // Attachments live by note id: they stay for the note's return.
    expect(await provider.readAttachment('one', 'photo.png')).toEqual(new Uint8Array([9]));

    for (const item of items.filter((i) => i.originalPath.startsWith('A/'))) await provider.restoreFromTrash(item);
    expect(noteFiles().sort()).toEqual(['A/B/two.md', 'A/one.md', 'keep.md']);
    expect(await read('A/one.md')).toContain('zebra');
    expect(provider.getNotes().map((n) => n.id).sort()).toEqual(['keep', 'one', 'two']);
    await expect(provider.deleteFolder('')).rejects.toThrow('The vault root cannot be deleted');
  });
});
