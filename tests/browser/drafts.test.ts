/**
 * Drafts of a GitHub vault in real Chromium against the GitHub stand-in: start a draft from the
 * toolbar, edit a note on it and publish it; then a second draft that meets a change on main and
 * is published through the conflict screen.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const TOKEN = 'gho_drafts_token';
const note = (id: string, body: string) => `---\nid: 00000000-0000-4000-8000-0000000000${id}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}\n`;

let github: FakeGitHub;
let browser: ModuleBrowser;
let page: Page;
const pageErrors: string[] = [];
const branches = async () => (await fetch(`${github.url}/repos/ada/essays/branches`, { headers: { Authorization: `token ${TOKEN}` } }).then((r) => r.json())) as { name: string }[];
const draftNames = async () => (await branches()).map((b) => b.name).filter((n) => n.startsWith('draft/'));

async function openIdeas() {
  await page.locator('.notes-panel .note-entry__title-text', { hasText: 'Ideas' }).click();
  await page.locator('.ProseMirror').waitFor();
}

async function typeAtEnd(text: string) {
  await page.locator('.ProseMirror p').last().click();
  await page.keyboard.press('End');
  await page.keyboard.type(text);
}

const pill = () => page.locator('.draft-pill');

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'essays' });
  await github.commitFiles('essays', { 'ideas.md': note('d1', '# Ideas\n\nWrite about rivers.'), 'plans.md': note('d2', '# Plans\n\nTravel.') }, { message: 'Seed' });
  browser = await startModuleBrowser();
  page = browser.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  // A GitHub vault already set up: the browser keeps the token in its own document.
  await page.addInitScript(
    ({ url, token }) => {
      if (localStorage.getItem('scrivlo-vaults')) return;
      const vault = { id: 'v-essays', name: 'ada/essays', storageType: 'github', githubRepo: { owner: 'ada', name: 'essays' }, githubBranch: 'main' };
      localStorage.setItem('scrivlo-github', JSON.stringify({ state: { apiBaseUrl: url, token, selectedRepo: { owner: 'ada', name: 'essays' }, selectedBranch: 'main' }, version: 0 }));
      localStorage.setItem('scrivlo-vaults', JSON.stringify({ state: { vaults: [vault], activeVaultId: vault.id, _migrated: true }, version: 0 }));
      localStorage.setItem('scrivlo-settings', JSON.stringify({ state: { hasCompletedOnboarding: true, storageType: 'github' }, version: 3 }));
    },
    { url: github.url, token: TOKEN },
  );
  await page.setViewportSize({ width: 1400, height: 850 });
  await page.goto(`${browser.origin}/editor`);
  await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
}, 180_000);

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    await github?.close();
  }
});

describe('drafts', () => {
  it('starts a draft, edits a note on it and publishes it into main', async () => {
    await openIdeas();
    await expect.poll(() => pill().textContent(), { timeout: 15_000 }).toBe('main');
    await page.locator('.note-editor, .editor-topbar, header').first().screenshot({ path: join(SHOTS, 'drafts-control.png') }).catch(() => page.screenshot({ path: join(SHOTS, 'drafts-control.png') }));

    await pill().click();
    const menu = page.getByRole('menu', { name: 'Drafts' });
    await menu.waitFor();
    await page.screenshot({ path: join(SHOTS, 'drafts-menu.png') });
    await menu.getByRole('menuitem', { name: 'New draft...' }).click();

    const dialog = page.getByRole('dialog', { name: 'New draft' });
    await dialog.waitFor();
    const create = dialog.getByRole('button', { name: 'Create draft' });
    await dialog.getByLabel('Draft name').fill('!!!');
    expect(await create.isDisabled()).toBe(true);
    await dialog.getByLabel('Draft name').fill('Blog Rewrite!');
    await dialog.getByText('Branch: draft/blog-rewrite').waitFor();
    await page.screenshot({ path: join(SHOTS, 'drafts-new-dialog.png') });
    await create.click();
    await page.getByText('Draft started').waitFor({ timeout: 30_000 });
    expect(await draftNames()).toEqual(['draft/blog-rewrite']);

    await openIdeas();
    await expect.poll(() => pill().textContent(), { timeout: 15_000 }).toBe('blog-rewrite');
    await typeAtEnd(' And about bridges.');
    await page.waitForTimeout(1200);
    expect(await github.readFile('essays', 'ideas.md', 'main')).not.toContain('bridges');

    await pill().click();
    await page.getByRole('menuitem', { name: 'Publish draft' }).click();
    const publish = page.getByRole('dialog', { name: 'Publish draft' });
    await publish.getByText('Publish "blog-rewrite"? This merges your changes into main.').waitFor();
    await page.screenshot({ path: join(SHOTS, 'drafts-publish-dialog.png') });
    await publish.getByRole('button', { name: 'Publish' }).click();
    await page.getByText('Draft published').waitFor({ timeout: 30_000 });
    expect(await github.readFile('essays', 'ideas.md', 'main')).toContain('And about bridges.');
    expect(await draftNames()).toEqual([]);
    await openIdeas();
    await expect.poll(() => pill().textContent(), { timeout: 15_000 }).toBe('main');
  });

  it('publishes a draft that met a change on main through the conflict screen', async () => {
    await pill().click();
    await page.getByRole('menuitem', { name: 'New draft...' }).click();
    await page.getByRole('dialog', { name: 'New draft' }).getByLabel('Draft name').fill('second');
    await page.getByRole('button', { name: 'Create draft' }).click();
    await page.getByText('Draft started').first().waitFor({ timeout: 30_000 });
    await openIdeas();
    await typeAtEnd(' Draft words.');
    await page.waitForTimeout(1200);

    const onMain = (await github.readFile('essays', 'ideas.md', 'main'))!;
    await github.commitFiles('essays', { 'ideas.md': onMain.replace('And about bridges.', 'Main words.') }, { message: 'From my phone' });

    await pill().click();
    await page.getByRole('menuitem', { name: 'Publish draft' }).click();
    await page.getByRole('dialog', { name: 'Publish draft' }).getByRole('button', { name: 'Publish' }).click();
    const screen = page.getByRole('dialog', { name: 'Merge Conflicts' });
    await screen.waitFor({ timeout: 30_000 });
    await screen.getByText('0/1 files resolved').waitFor();
    expect(await screen.getByRole('button', { name: 'Apply & Publish' }).isDisabled()).toBe(true);
    await page.screenshot({ path: join(SHOTS, 'drafts-conflict-screen.png') });

    await screen.getByRole('button', { name: 'Keep Draft' }).click();
    await screen.getByText('Resolved: Keep draft').waitFor();
    await screen.getByRole('button', { name: 'Apply & Publish' }).click();
    await page.getByText('Draft published — conflicts resolved').waitFor({ timeout: 30_000 });
    const merged = (await github.readFile('essays', 'ideas.md', 'main'))!;
    expect(merged).toContain('Draft words.');
    expect(merged).not.toContain('Main words.');
    expect((await github.commits('essays', 'main'))[0].message).toBe('Merge draft/second: resolve conflicts via Scrivlo');
    expect(await draftNames()).toEqual([]);
    expect(pageErrors).toEqual([]);
  });
});
