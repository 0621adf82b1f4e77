// The storage provider in real Chromium: a vault on the origin-private file system through the
// browser adapter (the directory picker answered by an OPFS folder), its search cache in real
// IndexedDB, and outside changes found by the adapter's real 5-second polling.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

type Storage = typeof import('../../pages/storage/index');
type PlatformFs = typeof import('../../pages/bridge/platformFs');
type PageWindow = Window & {
  __storage: Storage;
  __platformFs: PlatformFs;
  __changes: unknown[];
  showDirectoryPicker?: unknown;
};

const NOTE = (id: string, body: string) => `---\nid: ${id}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;

describe('FileSystemProvider over BrowserFsAdapter in Chromium', () => {
  let browser: ModuleBrowser;
  let page: Page;

  beforeAll(async () => {
    browser = await startModuleBrowser();
    page = browser.page;
    // Passed as text: a dynamic import written here would be rewritten for Node.
    await page.evaluate(`Promise.all([import('/pages/storage/index.ts'), import('/pages/bridge/platformFs.ts')])
      .then(([storage, platformFs]) => { window.__storage = storage; window.__platformFs = platformFs; window.__changes = []; })`);
    const picked = await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      w.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      return w.__platformFs.getPlatformFsAdapter().showDirectoryPicker();
    });
    expect(picked).toBe('vault');
  });

  afterAll(async () => {
    await browser?.close();
  });

  it('opens the picked folder and keeps notes, folders, trash and search in step', async () => {
    const result = await page.evaluate(async (files) => {
      const w = window as unknown as PageWindow;
      const fs = w.__platformFs.getPlatformFsAdapter();
      for (const [path, text] of Object.entries(files)) await fs.writeFile(`vault/${path}`, text);
      const photo = Uint8Array.from({ length: 5000 }, (_, i) => (i * 31) % 256);
      await fs.writeBinaryFile('vault/Projects/Sub/photo.png', photo);

      const progress: number[][] = [];
      const provider = await w.__storage.initializeStorage('vault', { onProgress: (p) => progress.push([p.done, p.total]) });
      const opened = provider.getNotes().map((n) => [n.id, n.title, n.folderPath]);
      const found = await provider.searchNotes('zebra');

      const made = await provider.createNote({ title: 'Ideas', folderPath: 'Projects' });
      await provider.updateNote(made.id, { title: 'Ideas 2025', content: '<p>written in the browser</p>' });
      const renamedTo = provider.getNoteFilePath(made.id);

      // The browser adapter cannot move a directory: the provider moves it file by file.
      await provider.renameFolder('Projects', 'Archive');
      const moved = await fs.readBinaryFile('vault/Archive/Sub/photo.png');
      const projectsGone = !(await fs.exists('vault/Projects'));

      await provider.deleteNote('one');
      const trash = (await provider.getTrashItems()).map((i) => [i.filename, i.originalPath]);
      await provider.restoreFromTrash((await provider.getTrashItems())[0]);

      return {
        progress: progress.at(-1),
        opened,
        found: found.map((r) => [r.note.id, r.snippet]),
        renamedTo,
        bytesKept: moved.length === photo.length && moved.every((b, i) => b === photo[i]),
        projectsGone,
        notePaths: provider.getNotes().map((n) => provider.getNoteFilePath(n.id)).sort(),
        trash,
        searchAfter: (await provider.searchNotes('browser')).map((r) => r.note.title),
        restoredSearch: (await provider.searchNotes('zebra')).map((r) => r.note.id),
      };
    }, { 'Projects/one.md': NOTE('one', '# One\n\nA zebra in the text'), 'two.md': NOTE('two', '# Two') });

    expect(result.progress).toEqual([2, 2]);
    expect(result.opened.sort()).toEqual([
      ['one', 'One', 'Projects'],
      ['two', 'Two', null],
    ]);
    expect(result.found).toEqual([['one', 'One\n\nA zebra in the text']]);
    expect(result.renamedTo).toBe('Projects/ideas-2025.md');
    expect(result.bytesKept).toBe(true);
    expect(result.projectsGone).toBe(true);
    expect(result.notePaths).toEqual(['Archive/ideas-2025.md', 'Archive/one.md', 'two.md']);
    expect(result.trash).toEqual([['one.md', 'Archive/one.md']]);
    expect(result.searchAfter).toEqual(['Ideas 2025']);
    expect(result.restoredSearch).toEqual(['one']);
  });

  it('reports outside edits found by polling, never its own writes', async () => {
    await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      const provider = w.__storage.getStorageProvider();
      provider.onExternalChange((change) => w.__changes.push(change));
      await provider.startWatching();
      // The first poll reports every note file as created; all are indexed already.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const made = await provider.createNote({ title: 'Polled' });
      await provider.updateNote(made.id, { title: 'Polled', content: '<p>autosave</p>' });
      await provider.updateNote('two', { title: 'Two renamed' });
    });
    // Two polls (every 5 s) and a batch delay later, nothing has been reported.
    await page.waitForTimeout(11_000);
    expect(await page.evaluate(() => (window as unknown as PageWindow).__changes)).toEqual([]);

    await page.evaluate(async (text) => {
      const w = window as unknown as PageWindow;
      await w.__platformFs.getPlatformFsAdapter().writeFile('vault/two-renamed.md', text);
    }, NOTE('two', '# Two edited elsewhere'));
    await page.waitForFunction(() => (window as unknown as PageWindow).__changes.length > 0, null, { timeout: 15_000 });
    expect(await page.evaluate(() => (window as unknown as PageWindow).__changes)).toEqual([
      { type: 'note-modified', noteId: 'two', filePath: 'two-renamed.md' },
    ]);
    await page.evaluate(() => (window as unknown as PageWindow).__storage.resetStorage());
  });

  it('keeps the search cache in the real IndexedDB database', async () => {
    const result = await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      const meta = (id: string, title: string) => ({
        id, title, folderPath: null, tags: ['Café'], isPinned: false, isArchived: false, isLocked: false,
        createdAt: '2025-01-10T12:00:00.000Z', updatedAt: '2025-01-10T12:00:00.000Z', preview: '',
      });
      const cache = new w.__storage.CacheProvider();
      await cache.rebuildFromNotes([
        { metadata: meta('b', 'Second'), plaintext: `${'word '.repeat(30)}needle ${'word '.repeat(30)}`, filePath: 'b.md' },
        { metadata: meta('a', 'First'), plaintext: 'no match here', filePath: 'a.md' },
      ]);
      await cache.putNote(meta('c', 'Third'), 'needle at the start', 'c.md');
      await cache.removeNote('a');
      const search = await cache.search('NEEDLE');
      const byTag = await cache.search('café');

      // What a fresh connection finds in the database itself.
      const stored = await new Promise<{ version: number; indexes: string[]; ids: unknown[] }>((resolve, reject) => {
        const request = indexedDB.open('scrivlo-cache');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const store = db.transaction('notes').objectStore('notes');
          const keys = store.getAllKeys();
          keys.onsuccess = () => {
            resolve({ version: db.version, indexes: [...store.indexNames].sort(), ids: keys.result });
            db.close();
          };
        };
      });
      return { search: search.map((r) => [r.note.id, r.snippet]), byTag: byTag.map((r) => [r.note.id, r.snippet]), stored };
    });
    expect(result.search).toEqual([
      ['b', `...${'word '.repeat(7)}needle ${'word '.repeat(7)}word...`],
      ['c', 'needle at the start'],
    ]);
    expect(result.byTag).toEqual([
      ['b', null],
      ['c', null],
    ]);
    expect(result.stored).toEqual({ version: 1, indexes: ['folderPath', 'title'], ids: ['b', 'c'] });
  });
});
