/**
 * A browser vault's folder across visits, in real Chromium over the built pages: the folder is
 * kept and opened again without the picker; an edit still waiting when the tab closed reaches
 * the file at the next visit; the browser's "allow again?" step; removing a vault forgets its
 * folder; a kept folder deleted since ends on a clear error. The origin-private file system
 * stands in for the folder picker, which cannot be answered headless.
 * Serves dist/ as it is; run `npx vite build` first.
 */
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { serveWithVitePreview, type ServedPages } from '../support/servedPages';

const ROOT = process.cwd();
const SHOTS = join(ROOT, 'test-artifacts', 'screens');

let served: ServedPages | undefined;
let origin = '';
let browser: ChromiumSession;
let page: Page;
const pageErrors: string[] = [];

/**
 * Stand-ins installed before every page load: the picker hands out the origin-private folder
 * named in session storage ("vault" by default) and counts its calls; with "ask-permission" set,
 * kept folders answer "prompt" until access is requested, as a browser does after a restart.
 */
function standIns(): void {
  const picker = async () => {
    sessionStorage.setItem('picker-calls', String(Number(sessionStorage.getItem('picker-calls') ?? '0') + 1));
    const name = sessionStorage.getItem('pick-folder') ?? 'vault';
    return (await navigator.storage.getDirectory()).getDirectoryHandle(name, { create: true });
  };
  (window as unknown as { showDirectoryPicker: typeof picker }).showDirectoryPicker = picker;
  if (sessionStorage.getItem('ask-permission') === 'yes') {
    const proto = FileSystemHandle.prototype as unknown as Record<string, (...args: unknown[]) => Promise<PermissionState>>;
    proto.queryPermission = async () => (sessionStorage.getItem('ask-permission') === 'yes' ? 'prompt' : 'granted');
    proto.requestPermission = async () => {
      sessionStorage.setItem('permission-requests', String(Number(sessionStorage.getItem('permission-requests') ?? '0') + 1));
      sessionStorage.setItem('ask-permission', 'granted');
      return 'granted';
    };
  }
}

async function setUpPage(next: Page): Promise<void> {
  page = next;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript(standIns);
}

/** Text of a file of an origin-private folder, or null. */
function folderFile(path: string, folder = 'vault'): Promise<string | null> {
  return page.evaluate(
    async ({ path, folder }) => {
      try {
        let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle(folder);
        const parts = path.split('/');
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
        return await (await (await dir.getFileHandle(parts[parts.length - 1])).getFile()).text();
      } catch {
        return null;
      }
    },
    { path, folder },
  );
}

/** Vault ids whose folder is kept in IndexedDB. */
function keptFolders(): Promise<string[]> {
  return page.evaluate(
    () =>
      new Promise<string[]>((resolve, reject) => {
        const opening = indexedDB.open('scrivlo-folders');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          if (!db.objectStoreNames.contains('handles')) return resolve([]);
          const keys = db.transaction('handles').objectStore('handles').getAllKeys();
          keys.onsuccess = () => resolve((keys.result as string[]).sort());
          keys.onerror = () => reject(keys.error);
        };
      }),
  );
}

const registry = () => page.evaluate(() => JSON.parse(localStorage.getItem('scrivlo-vaults') ?? 'null').state as { vaults: { id: string; name: string }[]; activeVaultId: string });
const pickerCalls = () => page.evaluate(() => Number(sessionStorage.getItem('picker-calls') ?? '0'));
const mainScreen = () => page.locator('[data-screen="main-screen"]');
const noteList = () => page.getByRole('list', { name: 'Notes' });

async function shoot(name: string): Promise<void> {
  for (const width of [1280, 800]) {
    await page.setViewportSize({ width, height: 800 });
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(SHOTS, `vaults-${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

beforeAll(async () => {
  if (!existsSync(join(ROOT, 'dist', 'editor.html'))) throw new Error('dist/ is missing: run `npx vite build` first');
  mkdirSync(SHOTS, { recursive: true });
  served = await serveWithVitePreview();
  origin = served.origin;
  browser = await launchChromium();
  await setUpPage(browser.page);
  await page.goto(`${origin}/404`);
  await page.evaluate(async () => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
    const writable = await (await root.getFileHandle('welcome.md', { create: true })).createWritable();
    // No front matter: such a note gets a new id every time the vault is indexed.
    await writable.write('# Welcome\n\nThe first note.\n');
    await writable.close();
  });
});

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

describe('a browser vault across visits', () => {
  it('opens the folder picked once again after a reload, without the picker', async () => {
    await page.goto(`${origin}/editor`);
    await page.getByRole('button', { name: 'Get Started' }).click();
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('button', { name: 'Open My Notes' }).click();
    await mainScreen().waitFor();
    expect(await pickerCalls()).toBe(1);
    const { activeVaultId } = await registry();
    await expect.poll(keptFolders).toEqual([activeVaultId]);

    await page.reload();
    await mainScreen().waitFor();
    await noteList().getByRole('button', { name: /^Welcome/ }).waitFor();
    expect(await page.locator('[data-screen="vault-error"]').count()).toBe(0);
    expect(await pickerCalls()).toBe(1);
  });

  it('writes an edit typed just before the tab closed into the file at the next visit', async () => {
    await noteList().getByRole('button', { name: /^Welcome/ }).click();
    const body = page.getByLabel('Note body');
    await body.getByText('The first note.').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' A few words typed.');
    // Closed well within the autosave delay: only the edit parked at close can carry the words.
    const context = browser.context;
    await page.close();
    await setUpPage(await context.newPage());

    await page.goto(`${origin}/404`);
    const parked = await page.evaluate(() => localStorage.getItem('scrivlo-unsaved-edits'));
    expect(parked).toContain('A few words typed.');
    expect(parked).toContain('"path":"welcome.md"');

    await page.goto(`${origin}/editor`);
    await mainScreen().waitFor();
    await expect.poll(() => folderFile('welcome.md')).toMatch(/# Welcome\n\nThe first note\. A few words typed\.\n$/);
    expect(await page.evaluate(() => localStorage.getItem('scrivlo-unsaved-edits'))).toBeNull();
    expect(await noteList().getByRole('button', { name: /^Welcome/ }).count()).toBe(1);
  });

  it('asks with one click when the browser wants the user\'s word again', async () => {
    await page.evaluate(() => sessionStorage.setItem('ask-permission', 'yes'));
    await page.reload();
    const allow = page.getByRole('button', { name: 'Allow access to vault' });
    await allow.waitFor();
    expect(await page.getByRole('button', { name: 'Choose Folder Again' }).isVisible()).toBe(true);
    expect(await page.locator('[data-screen="vault-permission"]').textContent()).toContain(
      'Your browser asks you to confirm that Scrivlo may open the folder "vault" again.',
    );
    await shoot('folder-permission');
    await allow.click();
    await mainScreen().waitFor();
    expect(await page.evaluate(() => sessionStorage.getItem('permission-requests'))).toBe('1');
    // This tab was opened after the last close: it never showed the picker.
    expect(await pickerCalls()).toBe(0);
  });

  it('forgets the folder of a vault removed from the list', async () => {
    const first = (await registry()).activeVaultId;
    await page.evaluate(() => sessionStorage.setItem('pick-folder', 'second'));
    const folders = page.getByRole('navigation', { name: 'Folders' });
    if (!(await folders.isVisible())) await page.getByRole('button', { name: 'Folders', exact: true }).click();
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Add Vault' }).click();
    await page.getByRole('button', { name: /Local Folder/ }).click();
    await page.getByRole('dialog', { name: 'Add Vault' }).getByRole('button', { name: 'Add Vault' }).click();
    await expect.poll(async () => (await registry()).vaults.length).toBe(2);
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('option', { name: /second/ }).getByRole('button', { name: 'second', exact: true }).click();
    await expect.poll(() => page.locator('.vault-switcher__button').textContent()).toBe('second');
    await mainScreen().waitFor();
    const second = (await registry()).activeVaultId;
    await expect.poll(keptFolders).toEqual([first, second].sort());

    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Remove vault vault' }).click();
    await expect.poll(async () => (await registry()).vaults.map((v) => v.id)).toEqual([second]);
    await expect.poll(keptFolders).toEqual([second]);
  });

  it('ends on a clear error when the kept folder was deleted, and the folder can be chosen again', async () => {
    await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('second', { recursive: true }));
    await page.reload();
    await page.getByRole('heading', { name: 'Could not open vault' }).waitFor();
    expect(await page.locator('.vault-screen__message').textContent()).toBe(
      'The folder "second" could not be found. It may have been moved, renamed or deleted. Choose it again to continue.',
    );
    await shoot('folder-gone');
    await page.getByRole('button', { name: 'Choose Folder Again' }).click();
    await mainScreen().waitFor();
    expect(await folderFile('.scrivlo/vault.json', 'second')).not.toBeNull();
  });

  it('raised no page errors', () => {
    expect(pageErrors).toEqual([]);
  });
});
