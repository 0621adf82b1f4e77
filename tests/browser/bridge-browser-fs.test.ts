// BrowserFsAdapter in real Chromium on the origin-private file system. The directory picker
// cannot be answered headless, so it is replaced by one that hands out an OPFS folder: a real
// FileSystemDirectoryHandle with read-write permission.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { NO_DIRECTORY_MESSAGE } from '../../pages/bridge/browserFsAdapter';
import { FS_CONTRACT } from '../../pages/bridge/testing/fsAdapterContract';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

type PageModules = {
  adapter: typeof import('../../pages/bridge/browserFsAdapter');
  contract: typeof import('../../pages/bridge/testing/fsAdapterContract');
  platformFs: typeof import('../../pages/bridge/platformFs');
};
type PageWindow = Window & {
  __mods: PageModules;
  /** Adapters by vault folder name, each with that OPFS folder picked. */
  __vaults: Record<string, InstanceType<PageModules['adapter']['BrowserFsAdapter']>>;
  __events: unknown[];
  __stop?: () => void;
  showDirectoryPicker?: unknown;
};

/**
 * Imports modules into the page. The import is passed as text: a dynamic import written in this
 * file would be rewritten by the test runner into one that only works in Node.
 */
async function importInPage(page: Page, modules: Record<keyof PageModules, string>): Promise<void> {
  await page.evaluate(`Promise.all(Object.entries(${JSON.stringify(modules)})
    .map(([key, url]) => import(url).then((m) => [key, m])))
    .then((list) => { window.__mods = Object.fromEntries(list); window.__vaults = {}; })`);
}

/** A new adapter with the OPFS folder `name` picked through the stand-in picker. */
async function openVault(page: Page, name: string, pollIntervalMs?: number): Promise<string | null> {
  return page.evaluate(
    async ({ name, pollIntervalMs }) => {
      const w = window as unknown as PageWindow;
      w.showDirectoryPicker = async () =>
        (await navigator.storage.getDirectory()).getDirectoryHandle(name, { create: true });
      const adapter = new w.__mods.adapter.BrowserFsAdapter({ pollIntervalMs });
      w.__vaults[name] = adapter;
      return adapter.showDirectoryPicker();
    },
    { name, pollIntervalMs },
  );
}

describe('BrowserFsAdapter in Chromium', () => {
  let browser: ModuleBrowser;
  let page: Page;

  beforeAll(async () => {
    browser = await startModuleBrowser();
    page = browser.page;
    await importInPage(page, {
      adapter: '/pages/bridge/browserFsAdapter.ts',
      contract: '/pages/bridge/testing/fsAdapterContract.ts',
      platformFs: '/pages/bridge/platformFs.ts',
    });
    expect(await openVault(page, 'vault')).toBe('vault');
  });

  afterAll(async () => {
    await browser?.close();
  });

  it.each(FS_CONTRACT.map((c, index) => ({ ...c, index })))('$name', async ({ index, expected }) => {
    const observed = await page.evaluate(async (index) => {
      const w = window as unknown as PageWindow;
      const fs = w.__vaults.vault;
      // Paths carry the vault folder's name, as the storage provider gives them.
      const base = `vault/case-${index}`;
      await fs.createDirectory(base);
      return w.__mods.contract.FS_CONTRACT[index].run(fs, base);
    }, index);
    expect(observed).toEqual(expected);
  });

  it('resolves paths with or without the vault name, ignoring empty segments', async () => {
    const result = await page.evaluate(async () => {
      const fs = (window as unknown as PageWindow).__vaults.vault;
      await fs.writeFile('vault/paths/a.md', 'A');
      await fs.writeFile('vault-old/x.md', 'X');
      const names = async (path: string) => (await fs.listDirectory(path)).map((e) => e.path);
      return {
        reads: [await fs.readFile('paths/a.md'), await fs.readFile('vault//paths///a.md'), await fs.readFile('paths/a.md/')],
        // "vault-old" is a folder of its own, not the vault name plus "-old".
        rootHasOld: (await names('')).includes('vault-old'),
        prefixedListing: await names('vault/paths'),
        bareListing: await names('paths/'),
        rootExists: [await fs.exists('vault'), await fs.exists(''), (await fs.stat('vault')).isDirectory],
      };
    });
    expect(result).toEqual({
      reads: ['A', 'A', 'A'],
      rootHasOld: true,
      prefixedListing: ['vault/paths/a.md'],
      bareListing: ['paths/a.md'],
      rootExists: [true, true, true],
    });
  });

  it('fails with its own texts without a folder and on paths without a file name', async () => {
    const messages = await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      const message = (action: Promise<unknown>) => action.then(() => 'no error', (e: Error) => e.message);
      const unpicked = new w.__mods.adapter.BrowserFsAdapter();
      const fs = w.__vaults.vault;
      return {
        unpicked: [
          await message(unpicked.readFile('a.md')),
          await message(unpicked.writeFile('a.md', 'x')),
          await message(unpicked.listDirectory('')),
          await message(unpicked.exists('a.md')),
        ],
        invalid: [
          await message(fs.readFile('vault/')),
          await message(fs.writeFile('', 'x')),
          await message(fs.deleteFile('vault')),
        ],
      };
    });
    expect(messages).toEqual({
      unpicked: Array(4).fill(NO_DIRECTORY_MESSAGE),
      invalid: ['Invalid file path: vault/', 'Invalid file path: ', 'Invalid file path: vault'],
    });
  });

  it('creates missing folders when writing, and keeps a file moved onto itself', async () => {
    const result = await page.evaluate(async () => {
      const fs = (window as unknown as PageWindow).__vaults.vault;
      await fs.writeBinaryFile('vault/n1/n2/img.bin', new Uint8Array([1, 2, 3]));
      await fs.writeFile('vault/n1/self.md', 'kept');
      await fs.moveFile('vault/n1/self.md', 'n1//self.md');
      return {
        folder: await fs.exists('vault/n1/n2'),
        bytes: Array.from(await fs.readBinaryFile('n1/n2/img.bin')),
        self: await fs.readFile('vault/n1/self.md'),
      };
    });
    expect(result).toEqual({ folder: true, bytes: [1, 2, 3], self: 'kept' });
  });

  it('reaches files and folders again after they were removed and made again, by it or outside the page', async () => {
    const result = await page.evaluate(async () => {
      const fs = (window as unknown as PageWindow).__vaults.vault;
      const message = (action: Promise<unknown>) => action.then(() => 'no error', (e: Error) => e.name);
      await fs.writeFile('vault/gone/deep/a.md', 'first');
      await fs.readFile('vault/gone/deep/a.md');
      await fs.deleteDirectory('vault/gone');
      const afterDelete = [await fs.exists('vault/gone/deep'), await message(fs.readFile('vault/gone/deep/a.md'))];
      await fs.createDirectory('vault/gone/deep');
      await fs.writeFile('vault/gone/deep/b.md', 'made again');

      // Removed outside the adapter, then written again through it.
      const root = await navigator.storage.getDirectory();
      await (await root.getDirectoryHandle('vault')).removeEntry('gone', { recursive: true });
      await fs.writeFile('vault/gone/deep/c.md', 'after an outside removal');

      // A listed file replaced outside the adapter reads as it now is.
      await fs.listDirectory('vault/gone/deep');
      const deep = await (await (await root.getDirectoryHandle('vault')).getDirectoryHandle('gone')).getDirectoryHandle('deep');
      await deep.removeEntry('c.md');
      const listedThenRemoved = await message(fs.readFile('vault/gone/deep/c.md'));
      const writable = await (await deep.getFileHandle('c.md', { create: true })).createWritable();
      await writable.write('replaced outside');
      await writable.close();
      return {
        listedThenRemoved,
        replaced: await fs.readFile('vault/gone/deep/c.md'),
        afterDelete,
        madeAgain: await fs.readFile('vault/gone/deep/b.md').catch((e: Error) => e.name),
        written: await fs.readFile('vault/gone/deep/c.md'),
        listed: (await fs.listDirectory('vault/gone/deep')).map((e) => e.name),
      };
    });
    expect(result).toEqual({
      listedThenRemoved: 'NotFoundError',
      replaced: 'replaced outside',
      afterDelete: [false, 'NotFoundError'],
      madeAgain: 'NotFoundError',
      written: 'replaced outside',
      listed: ['c.md'],
    });
  });

  it('polls for note changes: creations, one modify per changed file, deletions', async () => {
    const interval = 1000;
    expect(await openVault(page, 'watched', interval)).toBe('watched');
    const collect = () => page.evaluate(() => (window as unknown as PageWindow).__events.splice(0));
    await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      const fs = w.__vaults.watched;
      await fs.writeFile('watched/a.md', 'a');
      await fs.writeFile('watched/notes/b.md', 'b');
      await fs.writeFile('watched/.scrivlo/hidden.md', 'h');
      await fs.writeFile('watched/image.png', 'p');
      w.__events = [];
      w.__stop = await fs.watch('watched', (event) => w.__events.push(event));
    });
    // The first walk reports every note as created, all at once.
    const first: unknown[] = [];
    await expect
      .poll(async () => first.push(...(await collect())), { timeout: 5000 })
      .toBeGreaterThan(0);
    expect(first).toHaveLength(2);
    expect(first).toEqual(
      expect.arrayContaining([
        { type: 'create', path: 'watched/a.md' },
        { type: 'create', path: 'watched/notes/b.md' },
      ]),
    );

    // All of these land between two polls.
    await page.evaluate(async () => {
      const fs = (window as unknown as PageWindow).__vaults.watched;
      const pause = () => new Promise((r) => setTimeout(r, 30));
      await pause();
      await fs.writeFile('watched/a.md', 'a, first change');
      await pause();
      await fs.writeFile('watched/a.md', 'a, second change');
      await fs.writeFile('watched/c.md', 'c');
      await fs.deleteFile('watched/notes/b.md');
      await fs.writeFile('watched/.scrivlo/hidden.md', 'changed');
    });
    const events: unknown[] = [];
    await expect
      .poll(async () => events.push(...(await collect())), { timeout: 5000 })
      .toBeGreaterThanOrEqual(3);
    await new Promise((r) => setTimeout(r, 2 * interval + 200));
    events.push(...(await collect()));
    expect(events).toHaveLength(3);
    expect(events).toEqual(
      expect.arrayContaining([
        { type: 'modify', path: 'watched/a.md' },
        { type: 'create', path: 'watched/c.md' },
        { type: 'delete', path: 'watched/notes/b.md' },
      ]),
    );

    await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      w.__stop?.();
      await w.__vaults.watched.writeFile('watched/after-stop.md', 'x');
    });
    await new Promise((r) => setTimeout(r, 2 * interval + 200));
    expect(await collect()).toEqual([]);
  });

  it('gives null when the picker is cancelled or missing, and keeps the folder already picked', async () => {
    const result = await page.evaluate(async () => {
      const w = window as unknown as PageWindow;
      const fs = w.__vaults.vault;
      w.showDirectoryPicker = async () => {
        throw new DOMException('The user aborted a request.', 'AbortError');
      };
      const cancelled = await fs.showDirectoryPicker();
      const fresh = new w.__mods.adapter.BrowserFsAdapter();
      const freshCancelled = await fresh.showDirectoryPicker();
      const pickerAvailable = w.__mods.platformFs.isFolderPickerAvailable();
      // A browser without the File System Access API.
      w.showDirectoryPicker = undefined;
      const missing = await fresh.showDirectoryPicker();
      return {
        cancelled,
        freshCancelled,
        missing,
        freshHasRoot: fresh.hasRoot(),
        stillVault: fs.getVaultPath(),
        stillReads: await fs.readFile('vault/paths/a.md'),
        pickerAvailable: [pickerAvailable, w.__mods.platformFs.isFolderPickerAvailable()],
        sameAdapter: w.__mods.platformFs.getPlatformFsAdapter() === w.__mods.platformFs.getPlatformFsAdapter(),
      };
    });
    expect(result).toEqual({
      cancelled: null,
      freshCancelled: null,
      missing: null,
      freshHasRoot: false,
      stillVault: 'vault',
      stillReads: 'A',
      pickerAvailable: [true, false],
      sameAdapter: true,
    });
  });
});
