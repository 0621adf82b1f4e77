/**
 * Version history and the trash of a GitHub vault in real Chromium against the GitHub stand-in:
 * open a note's history, compare and restore a version; delete a note and restore it from the
 * trash view.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const TOKEN = 'gho_history_token';
const NOTE = '00000000-0000-4000-8000-0000000000c1';
const note = (body: string) => `---\nid: ${NOTE}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;

let github: FakeGitHub;
let browser: ModuleBrowser;
let page: Page;
const pageErrors: string[] = [];
const listTitles = () => page.locator('.notes-panel .note-entry__title-text, .notes-panel .note-card__title').allTextContents();

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'journal' });
  await github.commitFiles('journal', { 'walks.md': note('# Walks\n\nA walk by the river.') }, { message: 'First walk' });
  await github.commitFiles('journal', { 'walks.md': note('# Walks\n\nA walk by the river.\n\nA walk in the woods.') }, { message: 'Second walk' });
  await github.commitFiles('journal', { 'walks.md': note('# Walks\n\nA long walk by the river.\n\nA walk in the woods.\n\nHills.') }, { message: 'Third walk' });
  await github.commitFiles('journal', { 'shopping.md': '---\nid: 00000000-0000-4000-8000-0000000000c2\n---\n# Shopping\n\nBread.\n' }, { message: 'List' });
  browser = await startModuleBrowser();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript((url) => {
    localStorage.setItem('scrivlo-github', JSON.stringify({ state: { apiBaseUrl: url }, version: 0 }));
  }, github.url);
  await browser.context.addCookies([{ name: 'github_token', value: TOKEN, url: browser.origin }]);
  await page.setViewportSize({ width: 1400, height: 850 });
  await page.goto(`${browser.origin}/editor`);
  await page.getByRole('button', { name: 'Get Started' }).click({ timeout: 60_000 });
  await page.locator('.repo-list__item', { hasText: 'ada/journal' }).click();
  await page.getByRole('button', { name: 'Use This Repository' }).click();
  await page.getByRole('button', { name: 'Open My Notes' }).click();
  await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
}, 180_000);

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    await github?.close();
  }
});

describe('version history', () => {
  it('lists the note\'s versions, compares one and restores it', async () => {
    await expect.poll(listTitles, { timeout: 15_000 }).toContain('Walks');
    await page.locator('.notes-panel .note-entry__title-text', { hasText: 'Walks' }).click();
    await page.getByRole('button', { name: 'Version history' }).click();
    const rows = page.locator('.history-row');
    await expect.poll(() => rows.locator('.history-row__title').allTextContents(), { timeout: 15_000 }).toEqual(['Current version', 'Second walk', 'First walk']);
    await page.screenshot({ path: join(SHOTS, 'history-panel.png') });

    await rows.nth(2).click();
    await page.locator('.version-banner').waitFor();
    expect(await page.locator('.version-preview').textContent()).toContain('A walk by the river.');
    await page.screenshot({ path: join(SHOTS, 'history-preview.png') });

    await page.getByRole('button', { name: 'Compare' }).click();
    await page.locator('.diff-view').waitFor();
    expect(await page.locator('.diff-line--removed .diff-line__text').allTextContents()).toEqual(['A walk by the river.']);
    expect(await page.locator('.diff-line--added .diff-line__text').allTextContents()).toEqual(
      expect.arrayContaining(['A long walk by the river.', 'A walk in the woods.', 'Hills.']),
    );
    await page.screenshot({ path: join(SHOTS, 'history-compare.png') });

    await page.locator('.history-panel__actions').getByRole('button', { name: 'Restore' }).click();
    const dialog = page.getByRole('dialog', { name: 'Restore version' });
    await dialog.waitFor();
    await page.screenshot({ path: join(SHOTS, 'history-restore-dialog.png') });
    await dialog.getByRole('button', { name: 'Restore' }).click();
    await page.getByText('Version restored').waitFor();
    // The editor shows the restored text, and its autosave never writes the replaced one back.
    await expect.poll(() => page.locator('.ProseMirror').textContent()).not.toContain('Hills');
    expect(await page.locator('.ProseMirror').textContent()).toContain('A walk by the river.');
    await page.screenshot({ path: join(SHOTS, 'history-restored.png') });
    await expect.poll(() => github.readFile('journal', 'walks.md'), { timeout: 20_000 }).not.toContain('Hills');
    expect(await github.readFile('journal', 'walks.md')).toContain('A walk by the river.');
    expect(pageErrors).toEqual([]);
  });
});

describe('the trash', () => {
  it('lists a deleted note and restores it', async () => {
    await page.getByRole('button', { name: 'Version history' }).click();
    await page.locator('.notes-panel .note-entry__title-text', { hasText: 'Shopping' }).click({ button: 'right' });
    await page.getByRole('menuitem', { name: /Delete/ }).first().click();
    const confirm = page.getByRole('dialog');
    if (await confirm.isVisible().catch(() => false)) await confirm.getByRole('button', { name: /Delete/ }).click();
    await expect.poll(listTitles).not.toContain('Shopping');
    await expect.poll(() => github.listFiles('journal'), { timeout: 20_000 }).not.toContain('shopping.md');

    const tree = page.getByRole('navigation', { name: 'Folders' });
    if (!(await tree.isVisible())) await page.getByRole('button', { name: 'Folders', exact: true }).click();
    await tree.getByText('Trash', { exact: true }).click();
    const row = page.locator('.trash-row', { hasText: 'shopping' });
    await row.waitFor({ timeout: 20_000 });
    await row.hover();
    await page.screenshot({ path: join(SHOTS, 'trash-view.png') });
    await row.getByTitle('Restore').click();
    await expect.poll(() => github.readFile('journal', 'shopping.md'), { timeout: 20_000 }).toContain('Bread.');
    await page.getByRole('button', { name: 'Back' }).click();
    await expect.poll(listTitles).toContain('Shopping');
    expect(pageErrors).toEqual([]);
  });
});
