import { afterEach, describe, expect, it, vi } from 'vitest';
import { noteFile, openMemoryVault, ROOT } from './testing/memoryVault';

afterEach(() => {
  vi.restoreAllMocks();
});

describe('trash', () => {
  it('moves a deleted note to the trash, newest first, and restores it into its re-created folder', async () => {
    const { fs, provider, noteFiles } = await openMemoryVault(
      { 'old.md': noteFile('old', '# Old'), 'work/plan.md': noteFile('plan', '# Plan\n\nquarterly goals') },
      { cache: true },
    );
    await provider.deleteNote('old');
    await new Promise((resolve) => setTimeout(resolve, 5));
    await provider.deleteNote('plan');
    await fs.deleteDirectory(`${ROOT}/work`);
    await provider.deleteNote('unknown');

    expect(noteFiles()).toEqual([]);
    expect(provider.getNotes()).toEqual([]);
    expect(await provider.searchNotes('quarterly')).toEqual([]);
    const items = await provider.getTrashItems();
    expect(items.map((i) => [i.filename, i.originalPath, i.source])).toEqual([
      ['plan.md', 'work/plan.md', 'filesystem'],
      ['old.md', 'old.md', 'filesystem'],
    ]);
    expect(items[0].deletedAt > items[1].deletedAt).toBe(true);

    expect(await provider.restoreFromTrash(items[0])).toMatchObject({ id: 'plan', folderPath: 'work' });
    expect(noteFiles()).toEqual(['work/plan.md']);
    expect((await provider.getTrashItems()).map((i) => i.filename)).toEqual(['old.md']);
    expect((await provider.searchNotes('quarterly')).map((r) => r.note.id)).toEqual(['plan']);
  });

  it('keeps two deleted notes of the same file name apart', async () => {
    const { provider, noteFiles, read } = await openMemoryVault({
      'x/ideas.md': noteFile('x', '# Ideas X'),
      'y/Ideas.md': noteFile('y', '# Ideas Y'),
    });
    await provider.deleteNote('x');
    await provider.deleteNote('y');
    const items = await provider.getTrashItems();
    expect(items.map((i) => [i.filename, i.originalPath]).sort()).toEqual([
      ['Ideas-2.md', 'y/Ideas.md'],
      ['ideas.md', 'x/ideas.md'],
    ]);
    for (const item of items) await provider.restoreFromTrash(item);
    expect(noteFiles()).toEqual(['x/ideas.md', 'y/Ideas.md']);
    expect(await read('y/Ideas.md')).toContain('# Ideas Y');
  });

  it('restores beside a file that now has its name, under a free one, keeping that file', async () => {
    const { fs, provider, read, noteFiles } = await openMemoryVault({ 'work/a.md': noteFile('a', '# First'), 'work/a-2.md': noteFile('b', '# Other') });
    await provider.deleteNote('a');
    await fs.writeFile(`${ROOT}/work/a.md`, 'A newer file');
    const [item] = await provider.getTrashItems();
    expect(await provider.restoreFromTrash(item)).toMatchObject({ id: 'a', folderPath: 'work' });
    expect(noteFiles()).toEqual(['work/a-2.md', 'work/a-3.md', 'work/a.md']);
    expect(await read('work/a.md')).toBe('A newer file');
    expect(await read('work/a-3.md')).toContain('# First');
    expect(await provider.getTrashItems()).toEqual([]);
  });

  it('restores to the root when the record names a place outside the vault', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { provider, noteFiles } = await openMemoryVault({
      '.scrivlo/trash/evil.md': noteFile('e', '# E'),
      '.scrivlo/trash/.trash-meta.json': JSON.stringify({ 'evil.md': { originalPath: '../../outside/evil.md', deletedAt: '2025-01-01T00:00:00.000Z' } }),
    });
    const [item] = await provider.getTrashItems();
    await provider.restoreFromTrash(item);
    expect(noteFiles()).toEqual(['evil.md']);
  });

  it('reads a broken trash record as empty', async () => {
    const { provider } = await openMemoryVault({
      '.scrivlo/trash/a.md': 'x',
      '.scrivlo/trash/notes.txt': 'x',
      '.scrivlo/trash/.trash-meta.json': '{not json',
    });
    expect(await provider.getTrashItems()).toEqual([{ id: 'a.md', filename: 'a.md', originalPath: 'a.md', deletedAt: '', source: 'filesystem' }]);
  });

  it('deletes for good one item, or everything but dot files', async () => {
    const { fs, provider } = await openMemoryVault({ 'a.md': noteFile('a', '# A'), 'b.md': noteFile('b', '# B') });
    await provider.deleteNote('a');
    await provider.deleteNote('b');
    fs.seed({ [`${ROOT}/.scrivlo/trash/stray.txt`]: 'x', [`${ROOT}/.scrivlo/trash/.keep`]: '' });
    const [first] = await provider.getTrashItems();
    await provider.permanentlyDelete(first);
    expect((await provider.getTrashItems()).map((i) => i.filename)).toEqual([first.filename === 'a.md' ? 'b.md' : 'a.md']);
    await provider.emptyTrash();
    expect(fs.files(`${ROOT}/.scrivlo/trash`)).toEqual(['/vault/.scrivlo/trash/.keep', '/vault/.scrivlo/trash/.trash-meta.json']);
    expect(await fs.readFile(`${ROOT}/.scrivlo/trash/.trash-meta.json`)).toBe('{}');
  });
});

describe('attachments', () => {
  const png = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);

  it('stores, lists, reads, retypes and deletes the files of a note', async () => {
    const { fs, provider } = await openMemoryVault();
    expect(await provider.getAttachments('n1')).toEqual([]);
    const image = await provider.uploadAttachment('n1', 'photo.png', png, 'image/png');
    expect(image).toMatchObject({ id: 'n1/photo.png', noteId: 'n1', fileName: 'photo.png', fileType: 'image/png', fileSize: 7, storagePath: `${ROOT}/.scrivlo/attachments/n1/photo.png` });
    expect(await fs.exists(`${ROOT}/.scrivlo/attachments/n1/.meta.json`)).toBe(false);

    await provider.uploadAttachment('n1', 'scan.bin', png, 'image/heic');
    expect(await fs.readFile(`${ROOT}/.scrivlo/attachments/n1/.meta.json`)).toBe('{"scan.bin":"image/heic"}');
    expect((await provider.getAttachments('n1')).map((a) => [a.fileName, a.fileType])).toEqual([
      ['photo.png', 'image/png'],
      ['scan.bin', 'image/heic'],
    ]);
    expect(await provider.readAttachment('n1', 'scan.bin')).toEqual(png);

    // Replaced by a file whose type the extension tells: the old record goes.
    await provider.uploadAttachment('n1', 'scan.bin', Uint8Array.of(1));
    expect((await provider.getAttachments('n1')).find((a) => a.fileName === 'scan.bin')).toMatchObject({ fileType: 'application/octet-stream', fileSize: 1 });

    await provider.deleteAttachment('n1', 'photo.png');
    await provider.deleteAttachment('n1', 'missing.png');
    expect((await provider.getAttachments('n1')).map((a) => a.fileName)).toEqual(['scan.bin']);
  });

  it.each([
    ['a file name that climbs out', 'n1', '../../vault.json'],
    ['a note id that climbs out', '..', 'vault.json'],
    ['the type record itself', 'n1', '.meta.json'],
  ])('refuses %s', async (_case, noteId, fileName) => {
    const { fs, provider } = await openMemoryVault();
    const before = await fs.readFile(`${ROOT}/.scrivlo/vault.json`);
    await expect(provider.uploadAttachment(noteId, fileName, png)).rejects.toThrow(/Invalid/);
    await expect(provider.readAttachment(noteId, fileName === '.meta.json' ? '../x' : fileName)).rejects.toThrow(/Invalid/);
    expect(await fs.readFile(`${ROOT}/.scrivlo/vault.json`)).toBe(before);
  });
});

describe('PIN hash and folder summaries', () => {
  it('stores the PIN hash in vault.json, keeping its other fields', async () => {
    const hash = `sha256:${'ab'.repeat(32)}`;
    const { fs, provider } = await openMemoryVault({
      '.scrivlo/vault.json': JSON.stringify({ version: 1, name: 'Mine', createdAt: '2024-01-01T00:00:00.000Z', extra: 1, settings: { trashRetentionDays: 7, ignorePatterns: [] } }),
    });
    expect(await provider.getLockPinHash()).toBeNull();
    await provider.setLockPin(hash);
    expect(await provider.getLockPinHash()).toBe(hash);
    const written = JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/vault.json`));
    expect(written).toEqual({ version: 1, name: 'Mine', createdAt: '2024-01-01T00:00:00.000Z', extra: 1, settings: { trashRetentionDays: 7, ignorePatterns: [], lockPinHash: hash } });
    await provider.setLockPin(null);
    expect(JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/vault.json`)).settings.lockPinHash).toBeUndefined();
  });

  it('saves, reads and deletes folder summaries, reading a broken file as empty', async () => {
    const { fs, provider } = await openMemoryVault({ '.scrivlo/folder-summaries.json': '[broken' });
    expect(await provider.getFolderSummary('Work')).toBeNull();
    const entry = { summary: 'All about work', generatedAt: '2025-01-10T12:00:00.000Z', noteSnapshots: { n1: '2025-01-09T00:00:00.000Z' } };
    await provider.saveFolderSummary('Work', entry);
    expect(await provider.getFolderSummary('Work')).toEqual(entry);
    expect(JSON.parse(await fs.readFile(`${ROOT}/.scrivlo/folder-summaries.json`))).toEqual({ summaries: { Work: entry } });
    await provider.deleteFolderSummary('Work');
    expect(await provider.getFolderSummary('Work')).toBeNull();
  });
});

describe('restoring a note text from history', () => {
  it.each([
    ['a path with ".."', '../../outside/x.md', 'x.md'],
    ['an absolute path', '/etc/x.md', 'x.md'],
    ['the metadata folder', '.scrivlo/trash/x.md', 'x.md'],
    ['the metadata folder in other letter case', '.Scrivlo/x.md', 'x.md'],
    ['an empty segment', 'a//x.md', 'x.md'],
    ['a plain folder path', 'Work/Q1/x.md', 'Work/Q1/x.md'],
  ])('puts a note recorded under %s at a safe place', async (_name, recorded, expected) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { provider, noteFiles } = await openMemoryVault();
    await provider.restoreNoteText(recorded, noteFile('x', '# X'));
    expect(noteFiles()).toEqual([expected]);
    expect(provider.getNoteFilePath('x')).toBe(expected);
  });

  it('keeps a file now at that place and a note that still has the id', async () => {
    const { provider, read } = await openMemoryVault({ 'work/x.md': noteFile('x', '# Renamed since'), 'old.md': 'outside file' });
    await provider.restoreNoteText('old.md', noteFile('x', '# Old text'));
    expect(await read('old.md')).toBe('outside file');
    expect(await read('work/x.md')).toContain('Renamed since');
    expect(await read('old-2.md')).toContain('# Old text');
    expect(provider.getNoteFilePath('x')).toBe('work/x.md');
    expect(provider.getNotes().map((n) => n.title).sort()).toEqual(['Old text', 'Renamed since', 'old']);
  });
});
