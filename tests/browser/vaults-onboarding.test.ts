/**
 * First start to open vault in real Chromium over the built pages: onboarding, a local folder
 * vault (the origin-private file system stands in for the folder picker, which cannot be answered
 * headless), its notes listed, notes written into the real folder, and what a reload brings.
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

/** Files of the origin-private "vault" folder, as "path: first line of the body". */
async function vaultFiles(): Promise<string[]> {
  return page.evaluate(async () => {
    const out: string[] = [];
    const walk = async (dir: FileSystemDirectoryHandle, prefix: string): Promise<void> => {
      for await (const [name, handle] of dir.entries()) {
        if (handle.kind === 'directory') {
          if (name !== '.scrivlo') await walk(handle as FileSystemDirectoryHandle, `${prefix}${name}/`);
        } else out.push(`${prefix}${name}`);
      }
    };
    await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle('vault'), '');
    return out.sort();
  });
}

/** Screenshots at both widths; open menus only at the wide one, since the narrow layout closes them. */
async function shoot(name: string, widths = [1280, 800]): Promise<void> {
  for (const width of widths) {
    await page.setViewportSize({ width, height: 800 });
    await page.waitForTimeout(250);
    await page.screenshot({ path: join(SHOTS, `vaults-${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

const noteList = () => page.getByRole('list', { name: 'Notes' });
const folderTree = () => page.getByRole('navigation', { name: 'Folders' });

/** The sidebar starts folded to its rail; its "Folders" button unfolds it. */
async function showFolderTree(): Promise<void> {
  if (!(await folderTree().isVisible())) await page.getByRole('button', { name: 'Folders', exact: true }).click();
  await folderTree().waitFor();
}

/** The note list's titles in order, pinned ones marked "Pinned: ". */
const noteTitles = () =>
  page
    .locator('.notes-panel')
    .getByRole('listitem')
    .evaluateAll((items) =>
      items.map((item) => {
        const title = item.querySelector('.note-entry__title-text')?.textContent ?? '';
        return item.querySelector('[aria-label="Pinned"]') ? `Pinned: ${title}` : title;
      }),
    );

beforeAll(async () => {
  if (!existsSync(join(ROOT, 'dist', 'editor.html'))) throw new Error('dist/ is missing: run `npx vite build` first');
  mkdirSync(SHOTS, { recursive: true });
  served = await serveWithVitePreview();
  origin = served.origin;
  browser = await launchChromium();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  // The stand-in picker: a real directory handle of the origin-private file system.
  await page.addInitScript(() => {
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
  });
  await page.goto(`${origin}/404`);
  await page.evaluate(async () => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
    const write = async (dir: FileSystemDirectoryHandle, name: string, text: string) => {
      const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    };
    await write(root, 'welcome.md', '# Welcome\n\nThe first note.');
    await write(
      root,
      'ideas.md',
      "---\nid: 5f0c8b1e-1111-4222-8333-444455556666\npinned: true\ncreated: '2025-01-01T10:00:00.000Z'\nmodified: '2025-01-02T10:00:00.000Z'\n---\n# Ideas\n\nPinned.",
    );
    await write(await root.getDirectoryHandle('Work', { create: true }), 'meeting.md', '# Meeting\n\nRoadmap.');
  });
});

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

describe('first start in a browser', () => {
  it('leads through onboarding to a local folder vault and lists its notes', async () => {
    await page.goto(`${origin}/editor`);
    await page.getByRole('heading', { name: 'Welcome!' }).waitFor();
    expect(await page.locator('.onboarding__segment--reached').count()).toBe(1);
    await shoot('onboarding-welcome');
    await page.getByRole('button', { name: 'Get Started' }).click();
    await page.getByRole('heading', { name: 'Connect a repository' }).waitFor();
    await shoot('onboarding-connect');
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('heading', { name: "You're all set!" }).waitFor();
    await shoot('onboarding-done');
    await page.getByRole('button', { name: 'Open My Notes' }).click();

    await page.locator('[data-screen="main-screen"]').waitFor();
    await expect.poll(noteTitles).toEqual(['Pinned: Ideas', 'Meeting', 'Welcome']);
    await showFolderTree();
    expect(await folderTree().getByRole('button', { name: /^All Notes/ }).textContent()).toBe('All Notes3');
    expect(await folderTree().locator('.tree-folder__main').allTextContents()).toEqual(['Work1']);
    expect(await page.locator('.vault-switcher__button').textContent()).toBe('vault');
    const registry = await page.evaluate(() => JSON.parse(localStorage.getItem('scrivlo-vaults') ?? 'null'));
    expect(registry.state.vaults).toEqual([{ id: registry.state.activeVaultId, name: 'vault', storageType: 'filesystem', vaultPath: 'vault' }]);
    await noteList().getByRole('button', { name: /^Welcome/ }).click();
    await page.getByLabel('Note body').getByText('The first note.').waitFor();
    expect(await page.getByRole('textbox', { name: 'Title' }).inputValue()).toBe('Welcome');
    await shoot('browser');
  });

  it('writes new and moved notes into the chosen folder', async () => {
    await page.getByRole('region', { name: 'Notes' }).getByRole('button', { name: 'New note' }).click();
    await expect.poll(noteTitles).toEqual(['Pinned: Ideas', 'Untitled', 'Meeting', 'Welcome']);
    await noteList().getByRole('button', { name: /^Welcome/ }).click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Move to...' }).click();
    await shoot('note-menu', [1280]);
    await page.getByRole('menuitem', { name: 'Work' }).click();
    await page.getByText('Moved to Work').waitFor();
    await expect.poll(vaultFiles).toEqual(['Work/meeting.md', 'Work/welcome.md', 'ideas.md', 'untitled.md']);
    await showFolderTree();
    expect(await folderTree().locator('.tree-folder__main').allTextContents()).toEqual(['Work2']);
    await folderTree().getByRole('button', { name: /^Work/ }).click({ button: 'right' });
    await page.locator('.folder-menu').waitFor();
    await shoot('folder-menu', [1280]);
    expect(await page.locator('.folder-menu').count()).toBe(1);
    await page.keyboard.press('Escape');
    expect(await page.locator('.folder-menu').count()).toBe(0);
  });
});

describe('after a reload', () => {
  it('skips onboarding and opens the kept folder again', async () => {
    await page.reload();
    await page.locator('[data-screen="main-screen"]').waitFor();
    expect(await page.getByText('Welcome!').count()).toBe(0);
    await expect.poll(noteTitles).toEqual(['Pinned: Ideas', 'Welcome', 'Untitled', 'Meeting']);
  });

  it('raised no page errors', () => {
    expect(pageErrors).toEqual([]);
  });
});
