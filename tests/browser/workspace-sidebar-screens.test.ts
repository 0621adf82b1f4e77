/**
 * The sidebar, the note list and search in real Chromium, over a real storage provider with its
 * search cache in the browser's IndexedDB: folders, search with highlighting, drag and drop,
 * sorting, the grid, the narrow layout's drawers, the locked-note rule, and screenshots at 1280
 * and 800 pixels in light and dark (test-artifacts/workspace/).
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { AxeBuilder } from '@axe-core/playwright';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';
import { dragTo, noteFile, openSidebarPage, setDark, setStore, storeState } from './fixtures/workspaceSidebarHarness';

const SHOTS = join(process.cwd(), 'test-artifacts', 'workspace');

const day = (d: number) => `2025-01-${String(d).padStart(2, '0')}T12:00:00.000Z`;
const ID = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

const FILES: Record<string, string> = {
  'weekly-meeting.md': noteFile(ID(1), {
    title: 'Weekly meeting',
    body: 'Agenda for the team: the budget (Q3*) and the roadmap review, then lunch.',
    updated: day(10),
  }),
  'Work/apple.md': noteFile(ID(2), { title: 'apple', body: 'Orchard notes.', updated: day(9), tags: ['fruit', 'work', 'extra'] }),
  'apfel.md': noteFile(ID(3), { title: 'Äpple', body: 'Swedish apples.', updated: day(3), pinned: true }),
  'apple-2.md': noteFile(ID(4), { title: 'Apple', body: 'Company notes.', updated: day(5) }),
  'Home/banana-bread.md': noteFile(ID(5), { title: 'Banana bread', body: 'Flour, bananas, an oven.', updated: day(8), tags: ['recipe'] }),
  'secret.md': noteFile(ID(6), { title: 'Secret plan', body: 'The surprise party is on Friday.', updated: day(7), locked: true }),
  'Private/diary.md': noteFile(ID(7), { title: 'Diary', body: 'Dear diary, a meeting went well.', updated: day(6) }),
  'Home/zucchini.md': noteFile(ID(8), { title: 'Zucchini soup', body: 'A green soup.', updated: day(2), pinned: true }),
  '.scrivlo/folder-meta.json': JSON.stringify({
    folders: {
      Work: { color: null, icon: null, sortOrder: 0 },
      Home: { color: null, icon: '🏠', sortOrder: 1 },
      Private: { color: 'purple', icon: null, sortOrder: 2, locked: true },
    },
  }),
};
const FOLDERS = ['Work', 'Home', 'Private'];

let browser: ModuleBrowser;
let page: Page;

const open = (options: { unlocked?: boolean; sidebarOpen?: boolean } = {}) => openSidebarPage(page, browser.origin, FILES, FOLDERS, options);
const toasts = async () => (await storeState<{ toasts: { message: string; type: string }[] }>(page, 'toasts')).toasts.map((t) => `${t.type}: ${t.message}`);
const listTitles = () => page.locator('.notes-panel .note-entry__title-text, .notes-panel .note-card__title').allTextContents();
const treeFolders = () => page.locator('.tree-folder .tree-folder__name').allTextContents();

async function chooseOption(label: string) {
  await page.getByRole('button', { name: 'More options' }).click();
  await page.getByRole('menuitemcheckbox', { name: label }).or(page.getByRole('menuitem', { name: label })).click();
}

async function shoot(name: string) {
  // Time labels and focus rings are part of the picture; the spinner is not.
  await page.waitForTimeout(250);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await startModuleBrowser();
  page = browser.page;
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await setDarkIfLoaded(false);
});

async function setDarkIfLoaded(dark: boolean) {
  if (page.url().includes('workspace-sidebar')) await setDark(page, dark);
}

describe('folders', () => {
  it('creates folders with unique names, renames one and keeps it selected', async () => {
    await open();
    const newFolder = page.getByRole('button', { name: 'New folder', exact: true });
    await newFolder.click();
    // Without a stored order a new folder sorts with order 0, after the first of its ties.
    await expect.poll(treeFolders).toEqual(['Work', 'New Folder', 'Home', 'Private']);
    await newFolder.click();
    await expect.poll(treeFolders).toContain('New Folder 2');
    expect((await storeState<{ selectedFolderId: string }>(page, 'ui')).selectedFolderId).toBe('New Folder 2');
    await expect.poll(() => page.locator('.notes-panel__title').textContent()).toBe('New Folder 2');
    await expect.poll(() => page.locator('.notes-panel__empty').textContent()).toContain('No notes in this folder.');

    await page.locator('.tree-folder__name', { hasText: 'New Folder 2' }).dblclick();
    const field = page.getByRole('textbox', { name: 'Folder name' });
    await field.fill('Projects');
    await field.press('Enter');
    await expect.poll(treeFolders).toContain('Projects');
    expect(await treeFolders()).not.toContain('New Folder 2');
    const state = await storeState<{ selectedFolderId: string }>(page, 'ui');
    expect(state.selectedFolderId).toBe('Projects');
    const folders = await storeState<{ folders: { path: string }[] }>(page, 'workspace');
    expect(folders.folders.map((f) => f.path).sort()).toEqual(['Home', 'New Folder', 'Private', 'Projects', 'Work']);

    // Escape restores the name; an empty name changes nothing.
    await page.locator('.tree-folder__name', { hasText: 'Projects' }).dblclick();
    await field.fill('Ignored');
    await field.press('Escape');
    await page.locator('.tree-folder__name', { hasText: 'Projects' }).dblclick();
    await field.fill('   ');
    await field.press('Enter');
    await expect.poll(async () => (await treeFolders()).sort()).toEqual(['Home', 'New Folder', 'Private', 'Projects', 'Work']);
  });

  it('shows a locked folder\'s line instead of its notes, and "Locked" in the list', async () => {
    await open();
    await expect.poll(() => page.locator('.tree-locked').allTextContents()).toEqual(['Folder locked']);
    expect(await page.locator('.tree-note__title').allTextContents()).not.toContain('Diary');
    const diary = page.locator('.note-entry', { hasText: 'Diary' });
    await expect.poll(() => diary.locator('.note-entry__preview').textContent()).toBe('Locked');
    const secret = page.locator('.note-entry', { hasText: 'Secret plan' });
    expect(await secret.locator('.note-entry__preview').textContent()).toBe('Locked');

    // A note locked itself asks for the PIN; one locked by its folder opens at once.
    await secret.click();
    expect((await storeState<{ pinModalOpen: boolean; activeNoteId: string | null }>(page, 'ui')).pinModalOpen).toBe(true);
    expect((await storeState<{ activeNoteId: string | null }>(page, 'notes')).activeNoteId).toBeNull();
    await setStore(page, 'ui', { pinModalOpen: false, pinModalCallback: null });
    await diary.click();
    await expect.poll(async () => (await storeState<{ activeNoteId: string }>(page, 'notes')).activeNoteId).toBe(ID(7));

    await open({ unlocked: true });
    expect(await page.locator('.tree-locked').count()).toBe(0);
    await expect.poll(() => page.locator('.note-entry', { hasText: 'Secret plan' }).locator('.note-entry__preview').textContent()).toContain('The surprise party is on Friday.');
  });
});

describe('search', () => {
  it('finds, highlights literally and opens a result from the sidebar', async () => {
    await open();
    await page.getByRole('button', { name: 'Search notes...' }).click();
    const field = page.locator('.sidebar').getByRole('textbox', { name: 'Search notes' });
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await field.pressSequentially('Meet');
    await expect.poll(() => page.locator('.sidebar .folder-tree').isVisible()).toBe(false);
    const results = page.locator('.sidebar .search-result');
    await expect.poll(() => results.locator('.search-result__title').allTextContents()).toContain('Weekly meeting');
    const weekly = results.filter({ hasText: 'Weekly meeting' });
    expect(await weekly.locator('.search-result__title mark').allTextContents()).toEqual(['meet']);
    expect(await weekly.locator('.search-result__detail mark').allTextContents()).toEqual(['meet']);
    // Diary lies in a locked folder: its snippet stays hidden.
    expect(await results.filter({ hasText: 'Diary' }).locator('.search-result__detail').textContent()).toContain('Locked');
    await shoot('search-sidebar-1280-light');

    await weekly.click();
    await expect.poll(() => page.locator('.fixture-editor h1').textContent()).toBe('Weekly meeting');
    await expect.poll(() => weekly.getAttribute('aria-current')).toBe('true');

    // Pattern characters are plain text.
    await field.fill('(Q3*');
    await expect.poll(() => results.locator('.search-result__detail mark').allTextContents()).toEqual(['(Q3*']);

    // A tag-only match shows the preview; spaces only bring the tree back; Escape closes.
    await field.fill('recipe');
    await expect.poll(() => results.locator('.search-result__title').allTextContents()).toEqual(['Banana bread']);
    expect(await results.locator('.search-result__detail').textContent()).toContain('Flour, bananas, an oven.');
    expect(await results.locator('mark').count()).toBe(0);
    await field.fill('   ');
    await expect.poll(() => page.locator('.sidebar .folder-tree').isVisible()).toBe(true);
    expect(await page.locator('.sidebar .search-results').count()).toBe(0);
    await field.fill('zzz-nothing');
    await expect.poll(() => page.locator('.sidebar .search-results__empty').textContent()).toBe('No results found');
    await field.press('Escape');
    await expect.poll(() => page.getByRole('button', { name: 'Search notes...' }).count()).toBe(1);
  });

  it('searches from the note list and from the quick search dialog with the keyboard', async () => {
    await open();
    await chooseOption('Search');
    const listField = page.locator('.notes-panel').getByRole('textbox', { name: 'Search notes' });
    await expect.poll(() => listField.evaluate((el) => el === document.activeElement)).toBe(true);
    await listField.pressSequentially('bread');
    await expect.poll(() => page.locator('.notes-panel .search-result__title').allTextContents()).toEqual(['Banana bread']);
    await page.getByRole('button', { name: 'Close search' }).last().click();
    await expect.poll(() => page.locator('.notes-panel__title').textContent()).toBe('All Notes');

    await page.keyboard.press('Meta+k');
    const dialog = page.getByRole('dialog', { name: 'Search notes' });
    await dialog.waitFor();
    const input = dialog.getByRole('combobox');
    await expect.poll(() => input.evaluate((el) => el === document.activeElement)).toBe(true);
    // An empty query lists the notes of the note list.
    expect(await dialog.getByRole('option').count()).toBe(8);
    await input.pressSequentially('apple');
    // Äpple is found by its text ("Swedish apples"), its title stays unmarked.
    await expect.poll(() => dialog.locator('.quick-search__title').allTextContents()).toEqual(['apple', 'Äpple', 'Apple']);
    expect(await dialog.locator('.quick-search__title mark').allTextContents()).toEqual(['apple', 'Apple']);
    const selected = () => dialog.getByRole('option', { selected: true }).locator('.quick-search__title').textContent();
    expect(await selected()).toBe('apple');
    await page.keyboard.press('ArrowUp');
    expect(await selected()).toBe('apple');
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowDown');
    // Stops at the last row shown.
    expect(await selected()).toBe('Apple');
    await shoot('quick-search-1280-light');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => page.locator('.fixture-editor').getAttribute('data-active-note')).toBe(ID(4));

    await page.keyboard.press('Meta+k');
    await dialog.getByRole('combobox').pressSequentially('nothing-like-this');
    await expect.poll(() => dialog.locator('.quick-search__empty').textContent()).toBe('No notes found');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
  });

  it('activates the search from the collapsed rail', async () => {
    await open({ sidebarOpen: false });
    expect(await page.locator('.sidebar--collapsed').count()).toBe(1);
    await page.getByRole('button', { name: 'Search notes', exact: true }).click();
    const field = page.locator('.sidebar').getByRole('textbox', { name: 'Search notes' });
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect((await storeState<{ sidebarOpen: boolean }>(page, 'ui')).sidebarOpen).toBe(true);
  });
});

describe('note list', () => {
  it('sorts by title with pinned notes first and shows a grid of cards', async () => {
    await open({ unlocked: true });
    await expect.poll(listTitles).toEqual(['Äpple', 'Zucchini soup', 'Weekly meeting', 'apple', 'Banana bread', 'Secret plan', 'Diary', 'Apple']);
    await chooseOption('Title');
    await expect.poll(listTitles).toEqual(['Äpple', 'Zucchini soup', 'apple', 'Apple', 'Banana bread', 'Diary', 'Secret plan', 'Weekly meeting']);
    expect((await storeState<{ noteSortOrder: string }>(page, 'ui')).noteSortOrder).toBe('title');

    await chooseOption('Grid');
    await expect.poll(() => page.locator('.note-card').count()).toBe(8);
    const first = await page.locator('.note-card').nth(0).boundingBox();
    const second = await page.locator('.note-card').nth(1).boundingBox();
    expect(second!.y).toBe(first!.y);
    expect(second!.x).toBeGreaterThan(first!.x + first!.width - 1);
    // The gradient is the same for the same title, every time.
    const gradient = () => page.locator('.note-card', { hasText: 'Banana bread' }).locator('.note-card__gradient').getAttribute('style');
    const before = await gradient();
    expect(before).toMatch(/linear-gradient\(135deg/);
    await chooseOption('List');
    await chooseOption('Grid');
    expect(await gradient()).toBe(before);
  });

  it('keeps a long list windowed and scrolls to its end', async () => {
    const many: Record<string, string> = {};
    for (let i = 0; i < 3000; i++) many[`n-${i}.md`] = noteFile(ID(1000 + i), { title: `Note ${String(i).padStart(4, '0')}`, updated: day(1 + (i % 28)) });
    await openSidebarPage(page, browser.origin, many);
    await chooseOption('Title');
    const scroller = page.locator('.notes-panel__scroll');
    expect(await page.locator('.note-entry').count()).toBeLessThan(40);
    await scroller.evaluate((el) => (el.scrollTop = el.scrollHeight));
    await expect.poll(async () => (await listTitles()).at(-1)).toBe('Note 2999');
    expect(await page.locator('.note-entry').count()).toBeLessThan(40);
  });
});

describe('drag and drop', () => {
  it('moves notes into folders with a toast, and reorders sibling folders', async () => {
    await open({ unlocked: true });
    await dragTo(page, '.note-entry:has-text("Weekly meeting")', '.tree-folder:has-text("Work")', async () => {
      await expect.poll(() => page.locator('.tree-folder--over').textContent()).toContain('Work');
      expect(await page.locator('.drag-card').textContent()).toBe('Weekly meeting');
      await shoot('drag-over-1280-light');
    });
    await expect.poll(toasts).toEqual(['success: Moved note to Work']);
    const folderOf = async (id: string) => (await storeState<{ notes: { id: string; folderPath: string | null }[] }>(page, 'notes')).notes.find((n) => n.id === id)?.folderPath;
    expect(await folderOf(ID(1))).toBe('Work');

    // Onto its own folder: nothing, no toast.
    await setStore(page, 'toasts', { toasts: [] });
    await dragTo(page, '.tree-note:has-text("Weekly meeting")', '.tree-folder:has-text("Work")');
    await page.waitForTimeout(300);
    expect(await toasts()).toEqual([]);

    // A note of a folder onto Unfiled goes to the root.
    await dragTo(page, '.tree-note:has-text("Banana bread")', '.tree-section:has-text("Unfiled")');
    await expect.poll(toasts).toEqual(['success: Moved note to All Notes']);
    expect(await folderOf(ID(5))).toBeNull();

    await dragTo(page, '.tree-folder:has-text("Private")', '.tree-folder:has-text("Work")');
    await expect.poll(treeFolders).toEqual(['Private', 'Work', 'Home']);
  });
});

describe('narrow layout', () => {
  it('shows both columns as drawers that close when a note opens', async () => {
    await page.setViewportSize({ width: 800, height: 800 });
    await open({ sidebarOpen: false });
    const sidebar = page.locator('aside.sidebar');
    const notes = page.locator('section.notes-panel');
    expect(await sidebar.getAttribute('class')).toContain('sidebar--drawer');
    expect(await sidebar.evaluate((el) => (el as HTMLElement).inert)).toBe(true);
    await expect.poll(() => notes.evaluate((el) => el.getBoundingClientRect().left)).toBe(0);
    await shoot('notes-drawer-800-light');

    await page.locator('.note-entry', { hasText: 'Weekly meeting' }).click();
    await expect.poll(async () => (await storeState<{ noteListPanelOpen: boolean }>(page, 'ui')).noteListPanelOpen).toBe(false);
    await expect.poll(() => page.locator('.fixture-editor h1').textContent()).toBe('Weekly meeting');

    await setStore(page, 'ui', { sidebarOpen: true });
    await expect.poll(() => sidebar.evaluate((el) => el.getBoundingClientRect().left)).toBe(0);
    await shoot('sidebar-drawer-800-light');
    await page.keyboard.press('Escape');
    await expect.poll(async () => (await storeState<{ sidebarOpen: boolean }>(page, 'ui')).sidebarOpen).toBe(false);
    await setStore(page, 'ui', { sidebarOpen: true });
    await page.locator('.drawer-backdrop--open').click({ position: { x: 700, y: 400 } });
    await expect.poll(async () => (await storeState<{ sidebarOpen: boolean }>(page, 'ui')).sidebarOpen).toBe(false);
  });
});

describe('changing layout', () => {
  it('keeps the Add Vault dialog open, at its step, and both columns, while the window narrows and widens again', async () => {
    await open({ sidebarOpen: true });
    // Marks on the columns' elements: a column built anew would lose its scroll position and state.
    await page.evaluate(() => {
      for (const selector of ['aside.sidebar', 'section.notes-panel']) Object.assign(document.querySelector(selector)!, { kept: true });
    });
    const kept = () =>
      page.evaluate(() => ['aside.sidebar', 'section.notes-panel'].map((selector) => (document.querySelector(selector) as unknown as { kept?: boolean }).kept === true));
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Add Vault' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add Vault' });
    await dialog.getByRole('button', { name: /GitHub/ }).first().click();
    const step = await dialog.innerText();
    for (const width of [800, 1280]) {
      await page.setViewportSize({ width, height: 800 });
      await expect.poll(() => page.locator('aside.sidebar').getAttribute('class')).toContain(width < 1024 ? 'sidebar--drawer' : 'sidebar--column');
      expect(await dialog.innerText()).toBe(step);
      expect(await kept()).toEqual([true, true]);
    }
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
  });
});

describe('accessibility', () => {
  // Colour contrast is the theme's (its tertiary text colour); everything else is checked here.
  it('has no serious or critical axe findings in the tree, the list and the dialog', async () => {
    await open({ sidebarOpen: true });
    await page.locator('.tree-section', { hasText: 'Favorites' }).click();
    const findings = async () =>
      (await new AxeBuilder({ page }).include('#root').disableRules(['color-contrast']).analyze()).violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`);
    expect(await findings()).toEqual([]);
    await page.keyboard.press('Meta+k');
    await page.getByRole('dialog').getByRole('combobox').pressSequentially('an');
    await expect.poll(() => page.locator('.quick-search__title mark').count()).toBeGreaterThan(0);
    const dialog = (await new AxeBuilder({ page }).include('.quick-search').disableRules(['color-contrast']).analyze()).violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
    expect(dialog.map((v) => v.id)).toEqual([]);
    await page.keyboard.press('Escape');
  });
});

describe('screenshots', () => {
  it.each([
    [1280, false],
    [1280, true],
    [800, false],
    [800, true],
  ])('at %d pixels, dark %s', async (width, dark) => {
    await page.setViewportSize({ width, height: 800 });
    await open({ sidebarOpen: true });
    await setDark(page, dark);
    const mode = dark ? 'dark' : 'light';
    if (width < 1024) await setStore(page, 'ui', { noteListPanelOpen: false });
    await page.locator('.tree-section', { hasText: 'Favorites' }).click();
    if (width >= 1024) {
      await page.locator('.note-entry', { hasText: 'apple' }).first().click();
      await shoot(`workspace-${width}-${mode}`);
      await chooseOption('Grid');
      await shoot(`grid-${width}-${mode}`);
      await page.getByRole('button', { name: 'Collapse sidebar' }).click();
      await shoot(`rail-${width}-${mode}`);
    } else {
      await shoot(`sidebar-${width}-${mode}`);
      await setStore(page, 'ui', { noteListPanelOpen: true, noteListView: 'grid' });
      await shoot(`grid-${width}-${mode}`);
    }
    await page.keyboard.press('Meta+k');
    await page.getByRole('dialog').getByRole('combobox').pressSequentially('an');
    await expect.poll(() => page.locator('.quick-search__title mark').count()).toBeGreaterThan(0);
    await shoot(`quick-search-${width}-${mode}`);
    await page.keyboard.press('Escape');
    expect(await page.locator('.sidebar, .sidebar-rail').count()).toBeGreaterThan(0);
  });
});
