/**
 * GitHub setup in real Chromium against the fake GitHub REST server on loopback: the sign-in
 * cookie hand-off, the repository list, creating a repository (real CORS preflights with the
 * token header), then the opener's message for GitHub vaults and the way out through the Add Vault
 * dialog to a local folder. Runs on the Vite dev server, where the test-only GitHub base URL setting
 * is honoured (production builds ignore it).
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

async function shoot(name: string): Promise<void> {
  for (const width of [1280, 800]) {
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
    localStorage.setItem('scrivlo-test-github-api-url', url);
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
    await page.getByRole('heading', { name: 'Could not connect to GitHub' }).waitFor();
    expect(await page.locator('.vault-screen__message').textContent()).toBe('GitHub vaults are not available yet in this version.');
    await shoot('github-not-available');
  });

  it('adds a local folder from the error screen and switches between the vaults', async () => {
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Add Vault' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add Vault' });
    await shoot('add-vault');
    await dialog.getByRole('button', { name: /Local Folder/ }).click();
    await expect.poll(() => dialog.getByPlaceholder('e.g. My Notes, ProjectX Docs').inputValue()).toBe('local-notes');
    await dialog.getByPlaceholder('e.g. My Notes, ProjectX Docs').fill('Scratch');
    await shoot('add-vault-name');
    await dialog.getByRole('button', { name: 'Add Vault' }).click();
    await page.locator('[data-screen="main-screen"]').waitFor();
    await page.getByRole('region', { name: 'Notes' }).getByText('No notes in this folder.').waitFor();
    await showSidebar();
    expect(await page.locator('.vault-switcher__button').textContent()).toBe('Scratch');

    await page.locator('.vault-switcher__button').click();
    expect(await page.locator('.vault-row').allTextContents()).toEqual(['ada/Field-Notes-', 'Scratch']);
    await page.locator('.vault-row', { hasText: 'ada/Field-Notes-' }).locator('.vault-row__choose').click();
    await page.getByRole('heading', { name: 'Could not connect to GitHub' }).waitFor();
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
