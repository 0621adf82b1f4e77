/**
 * GitHub vaults in real Chromium against the GitHub stand-in on loopback (a real git repository
 * behind the REST endpoints): the sign-in cookie hand-off, the repository list, creating a
 * repository (real CORS preflights with the token header), opening it, writing notes that become
 * commits, an edit made elsewhere arriving, and switching to a local folder and back. The GitHub
 * API address setting points the app at the stand-in.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const TOKEN = 'gho_from_sign_in';

let github: FakeGitHub;
let browser: ModuleBrowser;
let page: Page;
const pageErrors: string[] = [];

/** The sidebar, with the vault switcher, starts folded to its rail; its "Folders" button unfolds it. */
async function showSidebar(): Promise<void> {
  const tree = page.getByRole('navigation', { name: 'Folders' });
  if (!(await tree.isVisible())) await page.getByRole('button', { name: 'Folders', exact: true }).click();
  await tree.waitFor();
}

const listTitles = () => page.locator('.notes-panel .note-entry__title-text, .notes-panel .note-card__title').allTextContents();
const titleField = () => page.getByRole('textbox', { name: 'Title' });
const noteBody = () => page.getByRole('textbox', { name: 'Note body' });

async function shoot(name: string, widths = [1280, 800]): Promise<void> {
  for (const width of widths) {
    await page.setViewportSize({ width, height: 800 });
    await page.waitForTimeout(250);
    await page.screenshot({ path: join(SHOTS, `vaults-${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'old-notes', updatedAt: '2024-05-01T00:00:00Z' });
  github.addRepo({ name: 'diary', private: true, updatedAt: '2025-02-01T00:00:00Z' });
  browser = await startModuleBrowser();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript((url) => {
    const doc = JSON.parse(localStorage.getItem('scrivlo-github') ?? 'null') ?? { state: {}, version: 0 };
    localStorage.setItem('scrivlo-github', JSON.stringify({ ...doc, state: { ...doc.state, apiBaseUrl: url } }));
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('local-notes', { create: true });
  }, github.url);
  // Left by the web service's sign-in with GitHub.
  await browser.context.addCookies([{ name: 'github_token', value: TOKEN, url: browser.origin }]);
}, 180_000);

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    await github?.close();
  }
});

describe('onboarding with a GitHub repository', () => {
  it('takes over the sign-in token, creates and chooses a repository', async () => {
    await page.goto(`${browser.origin}/editor`);
    await page.getByRole('button', { name: 'Get Started' }).click({ timeout: 60_000 });
    const rows = page.locator('.repo-list__item');
    await expect.poll(() => rows.allTextContents()).toEqual(['ada/diaryprivate', 'ada/old-notes']);
    expect((await browser.context.cookies()).map((c) => c.name)).not.toContain('github_token');
    expect(github.requests.find((r) => r.path === '/user/repos')?.query).toEqual({ sort: 'updated', per_page: '100', page: '1' });

    await page.getByPlaceholder('my-notes').fill('Field Notes!');
    expect(await page.getByPlaceholder('my-notes').inputValue()).toBe('Field-Notes-');
    await page.getByRole('button', { name: 'Create', exact: true }).click();
    await expect.poll(() => rows.first().textContent()).toBe('ada/Field-Notes-private');
    expect(await page.locator('.repo-list__item--selected').textContent()).toBe('ada/Field-Notes-private');
    await page.getByLabel('Branch').fill('notes');
    await shoot('onboarding-github-repos');

    await page.getByRole('button', { name: 'Use This Repository' }).click();
    await page.locator('.vault-box__value', { hasText: 'ada/Field-Notes-' }).waitFor();
    await page.getByRole('button', { name: 'Open My Notes' }).click();
    await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
    // No branch "notes" exists yet: the vault opens on the default branch, and the first opening
    // writes the vault configuration there.
    await expect.poll(() => github.listFiles('Field-Notes-', 'main'), { timeout: 15_000 }).toContain('.scrivlo/vault.json');
    expect(pageErrors).toEqual([]);
  });

  it('commits new and edited notes to the branch, a few seconds after typing', async () => {
    await page.keyboard.press('Meta+N');
    await expect.poll(() => titleField().inputValue()).toBe('Untitled');
    await page.keyboard.type('Field Trip');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Moss on the north side.');
    await expect.poll(() => page.locator('.save-status').textContent(), { timeout: 10_000 }).toBe('Saved');
    await expect.poll(() => github.readFile('Field-Notes-', 'field-trip.md', 'main'), { timeout: 15_000 }).toContain('Moss on the north side.');

    await noteBody().click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Ferns too.');
    await expect.poll(() => github.readFile('Field-Notes-', 'field-trip.md', 'main'), { timeout: 20_000 }).toContain('Ferns too.');
    const commits = await github.commits('Field-Notes-', 'main');
    expect(commits.every((c) => c.message === 'Initial commit' || /^Update \d+ files? via Scrivlo$/.test(c.message))).toBe(true);
    expect(commits.filter((c) => c.files.some((f) => f.filename === 'field-trip.md')).length).toBeGreaterThanOrEqual(2);
    await shoot('github-vault-note');
  });

  it('shows a note added on another device after the next check', async () => {
    await github.commitFiles('Field-Notes-', { 'from-phone.md': '# From Phone\n\nWritten on the bus.\n' }, { branch: 'main' });
    // The adapter checks every 30 seconds; the test asks for the next check at once.
    await page.evaluate("import('/pages/storage/activeStorage.ts').then((storage) => storage.getGitHubAdapter()?.poll())");
    await expect.poll(listTitles, { timeout: 10_000 }).toContain('From Phone');
    expect(pageErrors).toEqual([]);
  });
});

describe('another vault beside it', () => {
  it('adds a local folder and switches between the vaults without re-reading what is open', async () => {
    await showSidebar();
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Add Vault' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add Vault' });
    // The dialog belongs to the sidebar's switcher, which a narrow window folds away.
    await shoot('add-vault', [1280]);
    await dialog.getByRole('button', { name: /Local Folder/ }).click();
    await expect.poll(() => dialog.getByPlaceholder('e.g. My Notes, ProjectX Docs').inputValue()).toBe('local-notes');
    await dialog.getByPlaceholder('e.g. My Notes, ProjectX Docs').fill('Scratch');
    await shoot('add-vault-name', [1280]);
    await dialog.getByRole('button', { name: 'Add Vault' }).click();
    await page.locator('[data-screen="main-screen"]').waitFor();
    await page.getByRole('region', { name: 'Notes' }).getByText('No notes in this folder.').waitFor();
    await showSidebar();
    expect(await page.locator('.vault-switcher__button').textContent()).toBe('Scratch');

    await page.locator('.vault-switcher__button').click();
    expect(await page.locator('.vault-row').allTextContents()).toEqual(['ada/Field-Notes-', 'Scratch']);
    await page.locator('.vault-row', { hasText: 'ada/Field-Notes-' }).locator('.vault-row__choose').click();
    await page.locator('[data-screen="main-screen"]').waitFor();
    await expect.poll(listTitles, { timeout: 15_000 }).toContain('Field Trip');
    await showSidebar();
    await page.locator('.vault-switcher__button').click();
    await page.locator('.vault-row', { hasText: 'Scratch' }).locator('.vault-row__choose').click();
    // Still the folder picked in this page: it opens without asking again.
    await page.locator('[data-screen="main-screen"]').waitFor();
    await page.getByRole('region', { name: 'Notes' }).getByText('No notes in this folder.').waitFor();
    await showSidebar();
    expect(await page.locator('.vault-switcher__button').textContent()).toBe('Scratch');
    expect(pageErrors).toEqual([]);
  });
});
