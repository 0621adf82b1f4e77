/**
 * Edits that cross in a browser vault, in real Chromium over the built pages: while a typed edit
 * waits for its save, another program changes the same file (here a second handle on the same
 * origin-private folder, which stands in for the picked folder). The save keeps the typed text
 * in the note and the other text in a conflict copy beside it, and says so in a toast.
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
const NOTE_ID = '5b7f1c9e-2d41-4c1a-9a53-0f6e2b8d7c11';

let served: ServedPages | undefined;
let browser: ChromiumSession;
let page: Page;
const pageErrors: string[] = [];

/** Writes a file of the origin-private "vault" folder through a handle of its own. */
function writeOutside(path: string, text: string): Promise<void> {
  return page.evaluate(
    async ({ path, text }) => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      const writable = await (await root.getFileHandle(path, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { path, text },
  );
}

/** Name and text of every file at the top of the "vault" folder. */
function vaultFiles(): Promise<Record<string, string>> {
  return page.evaluate(async () => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
    const files: Record<string, string> = {};
    for await (const [name, handle] of root as unknown as AsyncIterable<[string, FileSystemHandle]>) {
      if (handle.kind === 'file') files[name] = await (await (handle as FileSystemFileHandle).getFile()).text();
    }
    return files;
  });
}

const conflictCopies = async () =>
  Object.entries(await vaultFiles()).filter(([name]) => /^Plans \(conflict .+\)\.md$/.test(name));

beforeAll(async () => {
  if (!existsSync(join(ROOT, 'dist', 'editor.html'))) throw new Error('dist/ is missing: run `npx vite build` first');
  mkdirSync(SHOTS, { recursive: true });
  served = await serveWithVitePreview();
  browser = await launchChromium();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript(() => {
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
  });
  await page.goto(`${served.origin}/404`);
  await writeOutside(
    'Plans.md',
    `---\nid: ${NOTE_ID}\ncreatedAt: 2025-01-10T12:00:00.000Z\nupdatedAt: 2025-01-10T12:00:00.000Z\n---\n\n# Plans\n\nThe first plan.\n`,
  );
  await page.goto(`${served.origin}/editor`);
  await page.getByRole('button', { name: 'Get Started' }).click();
  await page.getByRole('button', { name: /Use a local folder instead/ }).click();
  await page.getByRole('button', { name: 'Open My Notes' }).click();
  await page.locator('[data-screen="main-screen"]').waitFor();
});

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

describe('an outside change to a note with an unsaved edit', () => {
  it('keeps the typed text in the note and the outside text in a conflict copy, with a toast', async () => {
    await page.getByRole('list', { name: 'Notes' }).getByRole('button', { name: /^Plans/ }).click();
    const body = page.getByLabel('Note body');
    await body.getByText('The first plan.').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Typed here.');
    // Well inside the autosave delay: the edit is still waiting when the file changes.
    await writeOutside('Plans.md', `---\nid: ${NOTE_ID}\n---\n\n# Plans\n\nChanged in another program.\n`);

    await expect.poll(conflictCopies, { timeout: 15_000 }).toHaveLength(1);
    const [[, copy]] = await conflictCopies();
    expect(copy).toContain('Changed in another program.');
    expect(copy).not.toContain('Typed here.');
    // A note of its own: two files with one id would hide one of them.
    expect(copy).not.toContain(NOTE_ID);
    await expect.poll(async () => (await vaultFiles())['Plans.md']).toContain('The first plan. Typed here.');
    expect((await vaultFiles())['Plans.md']).not.toContain('Changed in another program.');
    expect(await body.textContent()).toContain('The first plan. Typed here.');

    const toast = page.getByText(/This note was changed outside Scrivlo while you were editing\. Your version is kept; the other was saved as "Plans \(conflict .+\)\.md"\./);
    await toast.waitFor();
    await page.getByRole('list', { name: 'Notes' }).getByRole('button', { name: /^Plans \(conflict / }).waitFor({ timeout: 10_000 });
    await page.screenshot({ path: join(SHOTS, 'crossed-edits-browser.png') });
  });

  it('saves the next edit with no further copy once both versions are kept', async () => {
    await page.keyboard.type(' And more.');
    await expect.poll(async () => (await vaultFiles())['Plans.md'], { timeout: 15_000 }).toContain('Typed here. And more.');
    expect(await conflictCopies()).toHaveLength(1);
  });

  it('keeps both when the folder watch sees the outside change before the save', async () => {
    await writeOutside('Plans.md', `---\nid: ${NOTE_ID}\n---\n\n# Plans\n\nA second outside change.\n`);
    // Steady typing for longer than a watch walk: the change is seen while the edit is pending.
    for (let i = 0; i < 24; i++) {
      await page.keyboard.type('z');
      await page.waitForTimeout(250);
    }
    await expect.poll(conflictCopies, { timeout: 15_000 }).toHaveLength(2);
    const copies = (await conflictCopies()).map(([, text]) => text);
    expect(copies.filter((text) => text.includes('A second outside change.'))).toHaveLength(1);
    await expect.poll(async () => (await vaultFiles())['Plans.md'], { timeout: 15_000 }).toContain(`And more.${'z'.repeat(24)}`);
    expect(await page.getByLabel('Note body').textContent()).toContain(`And more.${'z'.repeat(24)}`);
  });

  it('raised no page errors', () => {
    expect(pageErrors).toEqual([]);
  });
});
