/**
 * The whole app in real Chromium, served by the desktop host's own HTTP server
 * (`scrivlo --serve`): onboarding into a local folder vault (the origin-private file system stands
 * in for the folder picker, which cannot be answered headless), then the main screen end to end:
 * folders and notes written into the folder, the quick search, drag and drop, sorting and the grid,
 * the narrow layouts with their drawers and bars, the global shortcuts, an outside edit of the
 * open note, and a restart. Screenshots go to test-artifacts/workspace-app/.
 *
 * Serves the executable's embedded bundle: build both first.
 *   npx vite build && ninja -C build/host
 *   npx vitest run --project browser tests/browser/workspace-app-main.test.ts
 */
import { existsSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { serveWithHost, type ServedPages } from '../support/servedPages';

const BINARY = resolve(process.env.SCRIVLO_BINARY ?? 'build/host/gtk/scrivlo');
const SHOTS = resolve('test-artifacts', 'workspace-app');
const MEETING_ID = '3c1f6d0e-2222-4333-8444-555566667777';

const meetingFile = (body: string) =>
  `---\nid: ${MEETING_ID}\ncreated: '2025-01-03T10:00:00.000Z'\nmodified: '2025-01-03T10:00:00.000Z'\n---\n# Meeting\n\n${body}\n`;

const SEED: Record<string, string> = {
  'welcome.md': '# Welcome\n\nThe first note.\n',
  'ideas.md':
    "---\nid: 5f0c8b1e-1111-4222-8333-444455556666\npinned: true\ncreated: '2025-01-01T10:00:00.000Z'\nmodified: '2025-01-02T10:00:00.000Z'\n---\n# Ideas\n\nPinned.\n",
  'apple.md': "---\nid: 7a7a7a7a-1111-4222-8333-444455556666\ncreated: '2025-01-04T10:00:00.000Z'\nmodified: '2025-01-04T10:00:00.000Z'\n---\n# apple\n\nOrchard.\n",
  'Work/meeting.md': meetingFile('Agenda for Monday.'),
};

let served: ServedPages | undefined;
let origin = '';
let browser: ChromiumSession;
let page: Page;
const pageErrors: string[] = [];

/** Text of a file of the origin-private "vault" folder, or null. */
async function vaultFile(path: string): Promise<string | null> {
  return page.evaluate(async (path) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
    const parts = path.split('/');
    try {
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
      return await (await (await dir.getFileHandle(parts[parts.length - 1])).getFile()).text();
    } catch {
      return null;
    }
  }, path);
}

/** Writes a file of the vault folder from the page, as another program would. */
async function writeVaultFile(path: string, text: string): Promise<void> {
  await page.evaluate(
    async ({ path, text }) => {
      let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      const parts = path.split('/');
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      const writable = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { path, text },
  );
}

const listTitles = () => page.locator('.notes-panel .note-entry__title-text, .notes-panel .note-card__title').allTextContents();
const toastTexts = () => page.locator('.toast').allTextContents();
const titleField = () => page.getByRole('textbox', { name: 'Title' });
const noteBody = () => page.getByRole('textbox', { name: 'Note body' });
const saveStatus = () => page.locator('.save-status').textContent();

async function openNoteFromList(title: string) {
  await page.locator('.notes-panel .note-entry, .notes-panel .note-card').filter({ has: page.getByText(title, { exact: true }) }).click();
  await expect.poll(() => titleField().inputValue()).toBe(title);
}

/** Drags with the real pointer, in small steps (the drag starts after 8 pixels). */
async function drag(source: Locator, target: Locator) {
  const from = (await source.boundingBox())!;
  const to = (await target.boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 12, from.y + from.height / 2 + 4, { steps: 4 });
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 12 });
  await page.waitForTimeout(100);
  await page.mouse.up();
}

/** In the wide layout: the sidebar expanded and the note list shown. */
async function expandColumns() {
  // After a resize the columns may still be drawers or rails for a moment: look again until both stand open.
  await expect
    .poll(
      async () => {
        if (await page.locator('.notes-rail').isVisible()) await page.locator('.notes-rail').click();
        if (await page.locator('.sidebar--collapsed').isVisible()) await page.locator('.sidebar-rail').getByRole('button', { name: 'Folders' }).click();
        return (await page.locator('.sidebar__panel').isVisible()) && (await page.locator('.notes-panel--column').isVisible());
      },
      { timeout: 20_000 },
    )
    .toBe(true);
}

/** Closes whatever drawers are open, as the user would: Escape closes the topmost. */
async function closeDrawers() {
  // The page takes up a resize when it gets to it: until then the columns are no drawers yet and
  // there is nothing to close, and they open as drawers a moment later.
  await expect.poll(() => page.locator('.sidebar--drawer').count(), { timeout: 10_000 }).toBe(1);
  // Under load the layout may still be settling after a resize: give each Escape time to land.
  for (let i = 0; i < 8 && (await page.locator('.drawer-backdrop--open').count()) > 0; i++) {
    // A note opened just before may take focus late; the editor keeps the Escapes it handles.
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Escape');
    await page.waitForTimeout(400);
  }
  await expect.poll(() => page.locator('.drawer-backdrop--open').count()).toBe(0);
}

async function shoot(name: string) {
  // Toasts of earlier steps would hide part of the picture; they leave after three seconds.
  await expect.poll(toastTexts, { timeout: 5000 }).toEqual([]);
  await page.waitForTimeout(350);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

beforeAll(async () => {
  if (!existsSync(BINARY)) throw new Error(`${BINARY} is missing: run \`npx vite build && ninja -C build/host\` first`);
  mkdirSync(SHOTS, { recursive: true });
  served = await serveWithHost(BINARY);
  origin = served.origin;
  browser = await launchChromium();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript(() => {
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
  });
  await page.goto(`${origin}/404`);
  for (const [path, text] of Object.entries(SEED)) await writeVaultFile(path, text);
});

afterEach(async ({ task }) => {
  if (task.result?.state === 'fail') await page.screenshot({ path: join(SHOTS, `failed-${task.name.slice(0, 40).replace(/\W+/g, '-')}.png`) });
});

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

describe('the main screen over a local folder', () => {
  it('starts with onboarding, where the shortcuts do nothing, then shows the vault with no note open', async () => {
    await page.goto(`${origin}/editor`);
    await page.getByRole('button', { name: 'Get Started' }).waitFor();
    await page.keyboard.press('Meta+K');
    await page.keyboard.press('Meta+N');
    expect(await page.locator('.quick-search').count()).toBe(0);
    await page.getByRole('button', { name: 'Get Started' }).click();
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('button', { name: 'Open My Notes' }).click();

    await page.locator('[data-screen="main-screen"]').waitFor();
    await expect.poll(async () => (await listTitles()).sort()).toEqual(['Ideas', 'Meeting', 'Welcome', 'apple']);
    expect((await listTitles())[0]).toBe('Ideas');
    await expect.poll(() => page.getByText('No note selected').isVisible()).toBe(true);
    // Shortcuts pressed before the main screen created nothing.
    expect(await vaultFile('untitled.md')).toBeNull();
  });

  it('creates a folder and a note in it, and writes what is typed into the folder', async () => {
    await page.keyboard.press('Meta+/');
    await page.getByRole('button', { name: 'New folder', exact: true }).click();
    await page.locator('.tree-folder__name', { hasText: 'New Folder' }).dblclick();
    const field = page.getByRole('textbox', { name: 'Folder name' });
    await field.fill('Projects');
    await field.press('Enter');
    await expect.poll(() => page.locator('.tree-folder__name').allTextContents()).toContain('Projects');
    await page.locator('.tree-folder__name', { hasText: 'Projects' }).click();
    await expect.poll(() => page.locator('.notes-panel__title').textContent()).toBe('Projects');

    await page.keyboard.press('Meta+N');
    await expect.poll(() => titleField().inputValue()).toBe('Untitled');
    // The new note's title is selected: typing names the note, Enter moves on into the body.
    await expect.poll(() => titleField().evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type('Roadmap');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Ship the workspace this week.');
    await expect.poll(saveStatus, { timeout: 10_000 }).toBe('Saved');
    await expect.poll(() => vaultFile('Projects/roadmap.md')).toContain('Ship the workspace this week.');
    expect(await vaultFile('Projects/roadmap.md')).toContain('# Roadmap');
    await expect.poll(listTitles).toEqual(['Roadmap']);
  });

  it('opens the quick search with Meta+K but not Control+K, and opens a highlighted result', async () => {
    await page.locator('.sidebar').getByText('All Notes').click();
    await page.keyboard.press('Control+K');
    await page.waitForTimeout(200);
    expect(await page.locator('.quick-search').count()).toBe(0);

    await page.keyboard.press('Meta+K');
    const dialog = page.getByRole('dialog', { name: 'Search notes' });
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);

    await page.keyboard.press('Meta+K');
    const field = dialog.getByRole('combobox', { name: 'Search notes' });
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type('agenda');
    const row = dialog.getByRole('option').filter({ hasText: 'Meeting' });
    await expect.poll(() => row.locator('mark').first().textContent()).toBe('Agenda');
    expect(await row.locator('mark').first().isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => titleField().inputValue()).toBe('Meeting');
  });

  it('moves a note into a folder by dragging it, with a toast', async () => {
    const source = page.locator('.notes-panel .note-entry').filter({ hasText: 'apple' });
    const target = page.locator('.tree-folder').filter({ hasText: 'Projects' });
    await drag(source, target);
    await expect.poll(toastTexts).toContain('Moved note to Projects');
    await expect.poll(() => vaultFile('Projects/apple.md')).toContain('Orchard.');
    expect(await vaultFile('apple.md')).toBeNull();
  });

  it('sorts by title with pinned notes first, and shows a grid', async () => {
    await page.getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Title' }).click();
    await expect.poll(listTitles).toEqual(['Ideas', 'apple', 'Meeting', 'Roadmap', 'Welcome']);
    expect(await page.locator('.notes-panel .note-entry').first().locator('.note-entry__star').count()).toBe(1);

    await page.getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Grid' }).click();
    await expect.poll(() => page.locator('.notes-panel .note-card').count()).toBe(5);
    expect(await listTitles()).toEqual(['Ideas', 'apple', 'Meeting', 'Roadmap', 'Welcome']);
    await openNoteFromList('Roadmap');
    await shoot('main-1280-grid-light');

    await page.getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'List' }).click();
    await expect.poll(() => page.locator('.notes-panel .note-entry').count()).toBe(5);
  });

  it('reloads the open note after an outside edit, with the toast', async () => {
    await openNoteFromList('Meeting');
    await writeVaultFile('Work/meeting.md', meetingFile('Agenda moved to Tuesday by another program.'));
    // The browser adapter looks for outside changes every five seconds.
    await expect.poll(toastTexts, { timeout: 20_000 }).toContain('Current note modified externally. Reopen to see changes.');
    await expect.poll(() => noteBody().textContent()).toContain('Agenda moved to Tuesday by another program.');
    expect(await titleField().inputValue()).toBe('Meeting');
  });

  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
  ] as const)('looks right at 1280 and 800 pixels (%s)', async (name, scheme) => {
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize({ width: 1280, height: 800 });
    await expandColumns();
    await openNoteFromList('Roadmap');
    await shoot(`main-1280-${name}`);

    await page.setViewportSize({ width: 800, height: 800 });
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await closeDrawers();
    await shoot(`main-800-${name}`);
    await page.locator('.narrow-header').getByRole('button', { name: 'Notes' }).click();
    await shoot(`main-800-notes-${name}`);
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 420, height: 800 });
    await shoot(`main-420-${name}`);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});

describe('narrow windows', () => {
  const drawerOpen = (selector: string, openClass: string) => page.locator(selector).evaluate((el, c) => el.classList.contains(c), openClass);

  it('at 800 pixels shows both columns as drawers that close when a note opens', async () => {
    await page.emulateMedia({ colorScheme: 'light' });
    await page.setViewportSize({ width: 800, height: 800 });
    await closeDrawers();
    const header = page.locator('.narrow-header');
    await header.getByRole('button', { name: 'Notes' }).click();
    await expect.poll(() => drawerOpen('.notes-panel', 'notes-panel--open')).toBe(true);
    await page.locator('.notes-panel .note-entry').filter({ hasText: 'Welcome' }).click();
    await expect.poll(() => drawerOpen('.notes-panel', 'notes-panel--open')).toBe(false);
    await expect.poll(() => titleField().inputValue()).toBe('Welcome');

    // The sidebar: Escape closes it; opening a note from its tree closes it too.
    await header.getByRole('button', { name: 'Folders' }).click();
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(true);
    expect(await drawerOpen('.notes-panel', 'notes-panel--open')).toBe(false);
    await page.keyboard.press('Escape');
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(false);
    await page.keyboard.press('Meta+/');
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(true);
    await page.locator('.sidebar .tree-note').filter({ hasText: 'Ideas' }).first().click();
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(false);
    await expect.poll(() => titleField().inputValue()).toBe('Ideas');
  });

  it('below 640 pixels shows the bottom bar, whose buttons reach the drawers, the search and a new note', async () => {
    await page.setViewportSize({ width: 420, height: 800 });
    await closeDrawers();
    const bar = page.getByRole('navigation', { name: 'Bottom navigation' });
    await bar.waitFor();
    expect(await bar.getByRole('button').allTextContents()).toEqual(['Folders', 'Notes', 'Search', 'New']);
    expect(await page.locator('.narrow-header').isVisible()).toBe(false);

    await bar.getByRole('button', { name: 'Notes' }).click();
    await expect.poll(() => bar.getByRole('button', { name: 'Notes' }).getAttribute('aria-pressed')).toBe('true');
    // The bar stays usable over the open drawer.
    await bar.getByRole('button', { name: 'Folders' }).click();
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(true);
    expect(await bar.getByRole('button', { name: 'Notes' }).getAttribute('aria-pressed')).toBe('false');
    await bar.getByRole('button', { name: 'Folders' }).click();
    await expect.poll(() => drawerOpen('.sidebar', 'sidebar--open')).toBe(false);

    await bar.getByRole('button', { name: 'Search' }).click();
    await page.getByRole('dialog', { name: 'Search notes' }).waitFor();
    await page.keyboard.press('Escape');

    const before = (await listTitles()).length;
    await bar.getByRole('button', { name: 'New' }).click();
    await expect.poll(() => titleField().inputValue()).toBe('Untitled');
    await expect.poll(async () => (await listTitles()).length).toBe(before + 1);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});

describe('after a restart', () => {
  it('opens the same vault again with no note open', async () => {
    await page.reload();
    await page.locator('[data-screen="main-screen"]').waitFor();
    await expect.poll(() => page.getByText('No note selected').isVisible()).toBe(true);
    await expect.poll(async () => (await listTitles()).length).toBe(6);
    expect(pageErrors).toEqual([]);
  });
});
