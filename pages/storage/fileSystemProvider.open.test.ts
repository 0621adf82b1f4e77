import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryFsAdapter } from '../../tests/support/memoryFsAdapter';
import { CacheProvider } from './cacheProvider';
import { FileSystemProvider } from './fileSystemProvider';
import { noteFile, openMemoryVault, ROOT } from './testing/memoryVault';

afterEach(() => {
  vi.restoreAllMocks();
});

function pathsOf(provider: FileSystemProvider): string[] {
  return provider
    .getNotes()
    .map((note) => provider.getNoteFilePath(note.id)!)
    .sort();
}

describe('opening a vault', () => {
  it('creates the metadata folder, the trash and a default vault.json', async () => {
    const { fs, read } = await openMemoryVault();
    expect(await fs.exists(`${ROOT}/.scrivlo/trash`)).toBe(true);
    const config = JSON.parse(await read('.scrivlo/vault.json'));
    expect(config).toEqual({
      version: 1,
      name: 'My Notes',
      createdAt: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
      settings: { trashRetentionDays: 30, ignorePatterns: ['node_modules', '.git', '.DS_Store'] },
    });
    expect(await read('.scrivlo/vault.json')).toMatch(/^\{\n {2}"version": 1,[\s\S]*\}$/);
  });

  it.each([
    ['.scrivlo/vault.json', '{"version": 1,'],
    ['.scrivlo/folder-meta.json', '{"folders": {"a": }}'],
  ])('fails with the parser message when %s is malformed, and leaves it alone', async (path, text) => {
    const fs = new MemoryFsAdapter();
    fs.seed({ [`${ROOT}/${path}`]: text });
    let parserMessage = '';
    try {
      JSON.parse(text);
    } catch (error) {
      parserMessage = (error as Error).message;
    }
    await expect(new FileSystemProvider(fs).initialize(ROOT)).rejects.toThrow(parserMessage);
    expect(await fs.readFile(`${ROOT}/${path}`)).toBe(text);
  });

  it('fails on a vault folder that does not exist, without creating it', async () => {
    const fs = new MemoryFsAdapter();
    await expect(new FileSystemProvider(fs).initialize('/gone')).rejects.toThrow('Vault folder not found: /gone');
    expect(await fs.exists('/gone')).toBe(false);
  });

  it('opens a repository root (the empty vault path), creating vault.json through the adapter', async () => {
    const fs = new MemoryFsAdapter();
    fs.seed({ '/notes/a.md': noteFile('a', '# A') });
    const provider = new FileSystemProvider(fs);
    await provider.initialize('');
    expect(provider.vaultPath).toBe('');
    expect(provider.getNoteFilePath('a')).toBe('notes/a.md');
    expect(JSON.parse(await fs.readFile('/.scrivlo/vault.json')).version).toBe(1);
  });

  it('indexes note files by the walking rules', async () => {
    const files = Object.fromEntries(
      [
        'a.md',
        'notes/b.md',
        'notes/deep/c.md',
        '.hidden/d.md',
        'node_modules/e.md',
        '.scrivlo/f.md',
        '_templates/g.md',
        'notes/_templates/h.md',
        'notes/.scrivlo/i.md',
        'UPPER.MD',
        'readme.txt',
      ].map((path, i) => [path, noteFile(`id-${i}`, `# Note ${i}\n`)]),
    );
    const { provider } = await openMemoryVault(files);
    expect(pathsOf(provider)).toEqual(['.hidden/d.md', 'a.md', 'notes/b.md', 'notes/deep/c.md']);
    const b = provider.getNotes().find((n) => n.id === 'id-1')!;
    expect(b).toMatchObject({ title: 'Note 1', folderPath: 'notes', preview: 'Note 1' });
  });

  it('uses the ignore list of vault.json instead of the default one', async () => {
    const { provider } = await openMemoryVault({
      '.scrivlo/vault.json': JSON.stringify({ version: 1, name: 'V', createdAt: '', settings: { ignorePatterns: ['drafts'] } }),
      'drafts/a.md': noteFile('a', '# A'),
      'node_modules/b.md': noteFile('b', '# B'),
    });
    expect(pathsOf(provider)).toEqual(['node_modules/b.md']);
  });

  it('keeps the file indexed last when two files carry the same id', async () => {
    const { provider } = await openMemoryVault({
      'a/copy.md': noteFile('same', '# First'),
      'b/copy.md': noteFile('same', '# Second'),
    });
    expect(provider.getNotes().map((n) => n.title)).toEqual(['Second']);
    expect(provider.getNoteFilePath('same')).toBe('b/copy.md');
  });

  it('gives a file without front matter the file times and a new id at every indexing', async () => {
    const { fs, provider } = await openMemoryVault({ 'plain.md': 'Just text' });
    const status = await fs.stat(`${ROOT}/plain.md`);
    const [first] = provider.getNotes();
    expect(first).toMatchObject({ title: 'plain', createdAt: status.createdAt.toISOString(), updatedAt: status.modifiedAt.toISOString() });
    await provider.rebuildIndex();
    const [second] = provider.getNotes();
    expect(second.id).not.toBe(first.id);
    expect(await fs.readFile(`${ROOT}/plain.md`)).toBe('Just text');
  });

  it('reports progress as n of m, ending with every file read', async () => {
    const fs = new MemoryFsAdapter();
    fs.seed(Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`${ROOT}/n${i}.md`, noteFile(`n${i}`, '# N')])));
    const progress: [number, number][] = [];
    await new FileSystemProvider(fs).initialize(ROOT, { onProgress: ({ done, total }) => progress.push([done, total]) });
    expect(progress[0]).toEqual([0, 40]);
    expect(progress.at(-1)).toEqual([40, 40]);
    expect(progress.every(([done, total], i) => total === 40 && (i === 0 || done >= progress[i - 1][0]))).toBe(true);
  });

  it('reads each note file once and fills the search cache from that reading', async () => {
    const { fs, provider } = await openMemoryVault(
      { 'a.md': noteFile('a', '# Alpha\n\nThe **quick** brown fox'), 'b.md': noteFile('b', '# Beta') },
      { cache: true },
    );
    // vault.json did not exist (it was written), so these are the two note files.
    expect(fs.calls.readFile).toBe(2);
    expect((await provider.searchNotes('QUICK BROWN')).map(({ note, snippet }) => ({ note, snippet }))).toEqual([
      { note: expect.objectContaining({ id: 'a', title: 'Alpha' }), snippet: 'Alpha\n\nThe quick brown fox' },
    ]);
  });
});

describe('the search cache of an opening', () => {
  afterEach(async () => {
    await new CacheProvider().clear();
  });

  it('is written in the background, behind which every later note change lands', async () => {
    const files = Object.fromEntries(Array.from({ length: 450 }, (_, i) => [`n${i}.md`, noteFile(`n${i}`, `# Note ${i}\n\nshared words`)]));
    const { provider } = await openMemoryVault(files, { cache: true });
    expect(await provider.searchNotes('shared words')).toHaveLength(450);
    const created = await provider.createNote({ title: 'Fresh', content: '<p>shared words and more</p>' });
    await provider.deleteNote('n0');
    await provider.whenCacheWritten();
    const stored = await new CacheProvider().search('shared words');
    expect(stored).toHaveLength(450);
    expect(stored.map((r) => r.note.id)).toContain(created.id);
    expect(stored.map((r) => r.note.id)).not.toContain('n0');
  });

  it('logs a failed background write, and the vault stays open and searchable', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failure = new DOMException('The disk is full', 'QuotaExceededError');
    const put = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw failure;
    });
    const { provider } = await openMemoryVault({ 'a.md': noteFile('a', '# Alpha') }, { cache: true });
    await provider.whenCacheWritten();
    expect(consoleError).toHaveBeenCalledWith('Failed to rebuild search cache:', failure);
    expect((await provider.searchNotes('alpha')).map((r) => r.note.id)).toEqual(['a']);
    put.mockImplementationOnce(() => {
      throw failure;
    });
    await expect(provider.rebuildIndex()).rejects.toBe(failure);
  });
});

describe('opening a vault through an adapter that reads many files per call', () => {
  /** Reads batches through `readFile`, so injected failures apply per file. */
  class BatchingFs extends MemoryFsAdapter {
    batches: number[] = [];
    failBatches = false;
    async readFiles(paths: readonly string[]): Promise<(string | Error)[]> {
      this.batches.push(paths.length);
      if (this.failBatches) throw new Error('The bridge is gone');
      return Promise.all(paths.map((path) => super.readFile(path).catch((error: Error) => error)));
    }
  }
  const files = Object.fromEntries(Array.from({ length: 430 }, (_, i) => [`${ROOT}/f${i % 7}/n${i}.md`, noteFile(`n${i}`, `# Note ${i}\n\nword${i}`)]));

  it('reads the vault in a few calls and indexes it as file-by-file reading does', async () => {
    const plain = new MemoryFsAdapter();
    plain.seed(files);
    const one = new FileSystemProvider(plain);
    await one.initialize(ROOT);

    const fs = new BatchingFs();
    fs.seed(files);
    const provider = new FileSystemProvider(fs);
    await provider.initialize(ROOT);
    // Every file once, in a handful of calls rather than one per file.
    expect(fs.batches.reduce((sum, size) => sum + size, 0)).toBe(430);
    expect(fs.batches.length).toBeLessThanOrEqual(5);
    expect(provider.getNotes()).toEqual(one.getNotes());
    expect(provider.getNotes().map((n) => provider.getNoteFilePath(n.id))).toEqual(one.getNotes().map((n) => one.getNoteFilePath(n.id)));
  });

  it('treats every kind of file as file-by-file reading does', async () => {
    const bytes = new TextEncoder();
    const mixed = {
      [`${ROOT}/good.md`]: noteFile('good', '# Good\n\nBody'),
      [`${ROOT}/plain.md`]: '# Plain\n\nNo front matter',
      [`${ROOT}/broken.md`]: '---\ntags: [unclosed\n---\n# Broken\n',
      [`${ROOT}/replacement.md`]: noteFile('replacement', '# Sign \uFFFD kept'),
      [`${ROOT}/latin1.md`]: Uint8Array.from([...bytes.encode(noteFile('latin1', '# Caf')), 0xe9, 0x0a]),
      [`${ROOT}/image.md`]: Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0x0d, 0x0a]),
    };
    const open = async (fs: MemoryFsAdapter) => {
      fs.seed(mixed);
      const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const provider = new FileSystemProvider(fs);
      await provider.initialize(ROOT);
      const warnings = warn.mock.calls.map(([message, error]) => `${message} ${(error as Error | undefined)?.message ?? ''}`).sort();
      warn.mockRestore();
      const plain = await fs.stat(`${ROOT}/plain.md`);
      const plainNote = provider.getNotes().find((n) => provider.getNoteFilePath(n.id) === 'plain.md');
      expect([plainNote?.createdAt, plainNote?.updatedAt]).toEqual([plain.createdAt.toISOString(), plain.modifiedAt.toISOString()]);
      // A file without front matter gets a new id and its file's times at every opening.
      const notes = provider
        .getNotes()
        .map(({ id, createdAt, updatedAt, ...meta }) => ({ ...meta, path: provider.getNoteFilePath(id), ...(meta.title === 'Plain' ? {} : { createdAt, updatedAt }) }))
        .sort((a, b) => a.path!.localeCompare(b.path!));
      return { notes, warnings };
    };
    const oneByOne = await open(new MemoryFsAdapter());
    const batched = new BatchingFs();
    const inBatches = await open(batched);
    expect(batched.batches).toEqual([6]);
    expect(inBatches.notes).toEqual(oneByOne.notes);
    expect(inBatches.warnings).toEqual(oneByOne.warnings);
    expect(inBatches.notes.map((n) => n.path)).toEqual(['good.md', 'plain.md', 'replacement.md']);
    expect(inBatches.warnings.map((w) => w.split(' ')[4])).toEqual(['broken.md', 'image.md', 'latin1.md']);
  });

  it('skips a file its batch could not read, with the usual warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const fs = new BatchingFs();
    fs.seed(files);
    fs.failWhen('readFile', `${ROOT}/f3/n3.md`, 'EACCES: permission denied');
    const provider = new FileSystemProvider(fs);
    await provider.initialize(ROOT);
    expect(provider.getNotes()).toHaveLength(429);
    expect(warn).toHaveBeenCalledWith('Failed to index file: f3/n3.md', expect.objectContaining({ message: 'EACCES: permission denied' }));
  });

  it('reads file by file when a batched call fails as a whole', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const fs = new BatchingFs();
    fs.seed(files);
    fs.failBatches = true;
    const provider = new FileSystemProvider(fs);
    await provider.initialize(ROOT);
    expect(provider.getNotes()).toHaveLength(430);
    expect(fs.calls.readFile).toBe(430);
  });
});

describe('opening a vault with bad files', () => {
  const text = new TextEncoder();

  it.each([
    ['malformed front matter', text.encode('---\ntags: [unclosed\n---\n# Broken\n')],
    ['a front matter in an unknown language', text.encode('---coffee\nx = 1\n---\nBody')],
    ['invalid UTF-8', Uint8Array.from([...text.encode('# Caf'), 0xe9, 0x20, 0xff, 0x0a])],
    ['a binary file named .md', Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13])],
  ])('skips %s with a warning and leaves the file untouched', async (_case, bytes) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { fs, provider } = await openMemoryVault({ 'bad.md': bytes, 'good.md': noteFile('good', '# Good') });
    expect(provider.getNotes().map((n) => n.id)).toEqual(['good']);
    expect(warn).toHaveBeenCalledWith('Failed to index file: bad.md', expect.any(Error));
    expect(await fs.readBinaryFile(`${ROOT}/bad.md`)).toEqual(bytes);

    // A new note of the same name never lands on the file that could not be indexed.
    const created = await provider.createNote({ title: 'Bad' });
    expect(provider.getNoteFilePath(created.id)).toBe('bad-2.md');
    expect(await fs.readBinaryFile(`${ROOT}/bad.md`)).toEqual(bytes);
  });

  it('skips a folder it cannot read with a warning and indexes the rest', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const fs = new MemoryFsAdapter();
    fs.seed({ [`${ROOT}/private/a.md`]: noteFile('a', '# A'), [`${ROOT}/open/b.md`]: noteFile('b', '# B') });
    fs.failWhen('listDirectory', `${ROOT}/private`, "EACCES: permission denied, scandir '/vault/private'");
    const provider = new FileSystemProvider(fs);
    await provider.initialize(ROOT);
    expect(provider.getNotes().map((n) => n.id)).toEqual(['b']);
    expect(warn).toHaveBeenCalledWith('Failed to read folder: private', expect.objectContaining({ message: expect.stringContaining('EACCES') }));
  });

  it('stops at a folder link that loops, as a host following links would see it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    // "a/loop" leads back to "a": every level lists the same entries again.
    class LoopingFs extends MemoryFsAdapter {
      override async listDirectory(path: string) {
        const real = path.replace(/(\/loop)+$/, '');
        const entries = await super.listDirectory(real);
        const loop = real === `${ROOT}/a` ? [{ name: 'loop', path: `${path}/loop`, isDirectory: true }] : [];
        return [...loop, ...entries.map((e) => ({ ...e, path: `${path}/${e.name}` }))];
      }
      override async readFile(path: string) {
        return super.readFile(path.replace(/(\/loop)+(?=\/)/g, ''));
      }
    }
    const fs = new LoopingFs();
    fs.seed({ [`${ROOT}/a/note.md`]: noteFile('n', '# Note') });
    const provider = new FileSystemProvider(fs);
    await provider.initialize(ROOT);
    expect(provider.getNotes().map((n) => n.id)).toEqual(['n']);
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/^Skipped folder nested too deeply .*a(\/loop)+$/));
  });

  it('indexes a 50 MB note with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const big = noteFile('big', `# Big\n\n${'lorem ipsum dolor sit amet '.repeat(2_000_000)}`);
    const { provider } = await openMemoryVault({ 'big.md': big }, { cache: true });
    expect(provider.getNotes()[0]).toMatchObject({ id: 'big', title: 'Big' });
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/^Note file is very large \(5\d\.\d MB\).*big\.md$/));
    expect((await provider.searchNotes('sit amet lorem'))[0].snippet).toMatch(/^Big\n\nlorem ipsum/);
  }, 60_000);
});
