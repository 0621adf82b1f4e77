/**
 * The PIN lock and the themes on the real main screen in Chromium (every feature hook plugged
 * in, an in-memory vault, the search cache in real IndexedDB): every way into a locked note ends
 * at the PIN dialog or a lock screen with none of its text on the page; and pictures of each
 * theme in light and dark at 1280 and 800 pixels (test-artifacts/themes/), with a diagram, a
 * formula and a code block that must follow the palette.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';
import { noteFile } from './fixtures/workspaceSidebarHarness';

const FIXTURE = '/tests/browser/fixtures/lock-and-themes.html';
const SHOTS = join(process.cwd(), 'test-artifacts', 'themes');
const ID = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
// SHA-256 of "1234".
const HASH_1234 = 'sha256:03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4';
const SECRET = 'surprise party';
const DIARY = 'Dear diary';

const LOCK_FILES: Record<string, string> = {
  '.scrivlo/vault.json': JSON.stringify({ version: 1, name: 'Second Brain', createdAt: '2025-01-01T00:00:00.000Z', settings: { trashRetentionDays: 30, ignorePatterns: [], lockPinHash: HASH_1234 } }),
  '.scrivlo/folder-meta.json': JSON.stringify({ folders: { Private: { color: 'purple', icon: null, sortOrder: 0, locked: true } } }),
  'plain.md': noteFile(ID(1), { title: 'Plain', body: 'Open text. See [[Secret plan]] and [[Diary]].', updated: '2025-01-10T12:00:00.000Z' }),
  'secret.md': noteFile(ID(2), { title: 'Secret plan', body: `The ${SECRET} is on Friday.`, updated: '2025-01-09T12:00:00.000Z', locked: true }),
  'Private/diary.md': noteFile(ID(3), { title: 'Diary', body: `${DIARY}, the ${SECRET} went well.`, updated: '2025-01-08T12:00:00.000Z' }),
};

type Api = {
  ready?: boolean;
  open(files: Record<string, string>, folders: string[]): Promise<void>;
  applyThemeColors(themeId: string, dark: boolean): void;
  stores: Record<string, { getState(): Record<string, unknown>; setState(patch: Record<string, unknown>): void }>;
};

let browser: ModuleBrowser;
let page: Page;

async function openScreen(files: Record<string, string>, folders: string[], width = 1280) {
  await page.setViewportSize({ width, height: 800 });
  if (!page.url().includes(FIXTURE)) {
    await page.goto(`${browser.origin}${FIXTURE}`, { timeout: 90_000 });
    await page.waitForFunction(() => (window as unknown as { __lockPage?: Api }).__lockPage?.ready === true);
  }
  await page.evaluate(({ files, folders }) => (window as unknown as { __lockPage: Api }).__lockPage.open(files, folders), { files, folders });
  await page.locator('.main-screen').waitFor();
}

const pageText = () => page.evaluate(() => document.body.innerText);
const listEntry = (title: string) => page.locator('.notes-panel .note-entry').filter({ has: page.getByText(title, { exact: true }) });
const treeNote = (title: string) => page.locator('.tree-note').filter({ has: page.getByText(title, { exact: true }) });
const lockScreen = () => page.getByText('This note is locked');
const pinDialog = () => page.getByRole('dialog', { name: 'Enter PIN' });

async function openPlain() {
  await listEntry('Plain').click();
  await page.getByRole('textbox', { name: 'Note body' }).getByText('Open text.').waitFor();
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await startModuleBrowser();
  page = browser.page;
}, 120_000);

afterAll(async () => {
  await browser?.close();
});

describe('every way into a locked note', () => {
  it.each([
    { entry: 'the folder tree', note: 'Secret plan', shows: 'dialog', go: () => treeNote('Secret plan').click() },
    { entry: 'the note list', note: 'Secret plan', shows: 'dialog', go: () => listEntry('Secret plan').click() },
    { entry: 'the note list, locked through its folder', note: 'Diary', shows: 'lock screen', go: () => listEntry('Diary').click() },
    {
      entry: 'the sidebar search',
      note: 'Secret plan',
      shows: 'lock screen',
      go: async () => {
        await page.locator('.sidebar__search-button').click();
        await page.locator('.sidebar').getByRole('textbox', { name: 'Search notes' }).fill('party');
        const result = page.locator('.sidebar .search-result').filter({ hasText: 'Secret plan' });
        await expect.poll(() => result.locator('.search-result__detail').textContent()).toContain('Locked');
        await result.click();
      },
    },
    {
      entry: 'the quick search',
      note: 'Diary',
      shows: 'lock screen',
      go: async () => {
        await page.evaluate(() => (window as unknown as { __lockPage: Api }).__lockPage.stores.ui.setState({ quickSwitcherOpen: true }));
        await page.locator('.quick-search__input').fill('Diary');
        const row = page.locator('.quick-search__row').filter({ has: page.locator('.quick-search__title', { hasText: /^Diary$/ }) });
        await expect.poll(() => row.locator('.quick-search__detail').textContent()).toContain('Locked');
        await row.click();
      },
    },
    {
      entry: 'a wikilink, whose preview card reads "Locked"',
      note: 'Secret plan',
      shows: 'lock screen',
      go: async () => {
        await openPlain();
        const link = page.locator('.wikilink', { hasText: 'Secret plan' });
        await link.hover();
        await expect.poll(() => page.locator('.wikilink-preview-text').textContent()).toBe('Locked');
        await link.click();
      },
    },
    {
      entry: 'the split view',
      note: 'Diary',
      shows: 'split lock screen',
      go: async () => {
        await openPlain();
        await listEntry('Diary').click({ button: 'right' });
        await page.getByRole('menuitem', { name: 'Open in split view' }).click();
      },
    },
  ])('$entry keeps $note out of sight', async ({ note, shows, go }) => {
    await openScreen(LOCK_FILES, ['Private']);
    await go();
    if (shows === 'dialog') {
      await pinDialog().waitFor();
    } else if (shows === 'split lock screen') {
      await page.locator('.split-view').getByText('This note is locked').waitFor();
      await page.locator('.split-view').getByRole('button', { name: 'Unlock' }).waitFor();
    } else {
      await lockScreen().waitFor();
      await expect.poll(() => page.evaluate(() => (window as unknown as { __lockPage: Api }).__lockPage.stores.notes.getState().activeNoteId)).toBe(
        note === 'Diary' ? ID(3) : ID(2),
      );
    }
    const shown = await pageText();
    expect(shown).not.toContain(SECRET);
    expect(shown).not.toContain(DIARY);
  });

  it('shows the note once the PIN is entered on its lock screen', async () => {
    await openScreen(LOCK_FILES, ['Private']);
    // Hashing needs the platform digest, which only secure pages have; loopback HTTP is one.
    expect(await page.evaluate(() => isSecureContext && typeof crypto.subtle?.digest === 'function')).toBe(true);
    await listEntry('Diary').click();
    await page.getByRole('button', { name: 'Unlock' }).click();
    await pinDialog().getByLabel('PIN', { exact: true }).fill('4321');
    await page.keyboard.press('Enter');
    await pinDialog().getByText('Incorrect PIN').waitFor();
    await pinDialog().getByLabel('PIN', { exact: true }).fill('1234');
    await page.keyboard.press('Enter');
    await page.getByRole('textbox', { name: 'Note body' }).getByText(DIARY, { exact: false }).waitFor();
    // The tree lists the folder's notes again and no lock marks remain.
    await treeNote('Diary').waitFor();
    expect(await page.locator('.tree-note__lock').count()).toBe(0);
    await page.screenshot({ path: join(SHOTS, 'unlocked-diary.png') });
  });

  it('locks a note from its context menu, creating the vault PIN first', async () => {
    const files = { ...LOCK_FILES, '.scrivlo/vault.json': JSON.stringify({ version: 1, name: 'Second Brain', createdAt: '2025-01-01T00:00:00.000Z', settings: { trashRetentionDays: 30, ignorePatterns: [] } }) };
    await openScreen(files, ['Private']);
    await listEntry('Plain').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Lock note' }).click();
    const create = page.getByRole('dialog', { name: 'Create Vault PIN' });
    await create.getByLabel('New PIN').fill('2468');
    await create.getByLabel('Confirm PIN').fill('2468');
    await page.screenshot({ path: join(SHOTS, 'create-pin.png') });
    await create.getByRole('button', { name: 'Set PIN' }).click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { __lockPage: Api }).__lockPage.stores.pin.getState().isUnlocked)).toBe(true);
    await listEntry('Plain').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Unlock note' }).waitFor();
  });
});

const THEMES = ['paper', 'nord', 'rose-pine', 'dracula', 'ide', 'minimal'];
const SHOWCASE: Record<string, string> = {
  'showcase.md': noteFile(ID(10), {
    title: 'Theme showcase',
    body: [
      'Some **bold** text, a [link](https://example.com) and `inline code`.',
      '',
      '```ts',
      'const answer: number = 42;',
      '```',
      '',
      '$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$',
      '',
      '```mermaid',
      'graph LR',
      '  A[Write] --> B[Commit]',
      '  B --> C[Push]',
      '```',
      '',
      '- [x] Done task',
      '- [ ] Open task',
    ].join('\n'),
  }),
  'Work/plan.md': noteFile(ID(11), { title: 'Plan', body: 'A plan.', tags: ['work'] }),
  'Home/list.md': noteFile(ID(12), { title: 'Shopping list', body: 'Milk.', pinned: true }),
};

describe('themes', () => {
  it('draws every theme in light and dark at 1280 and 800 pixels, the diagram in the palette', async () => {
    for (const width of [1280, 800]) {
      await openScreen(SHOWCASE, ['Work', 'Home'], width);
      if (width >= 1024) await listEntry('Theme showcase').click();
      else {
        await listEntry('Theme showcase').click();
        await page.evaluate(() => (window as unknown as { __lockPage: Api }).__lockPage.stores.ui.setState({ sidebarOpen: false, noteListPanelOpen: false }));
      }
      await page.locator('.mermaid-diagram svg').waitFor();
      for (const theme of THEMES) {
        for (const dark of [false, true]) {
          await page.evaluate(({ theme, dark }) => (window as unknown as { __lockPage: Api }).__lockPage.applyThemeColors(theme, dark), { theme, dark });
          // The diagram is drawn again in the palette's colours: its node fill is the tertiary background.
          await expect
            .poll(() =>
              page.evaluate(() => {
                const node = document.querySelector('.mermaid-diagram svg .node rect, .mermaid-diagram svg .node polygon');
                const bg = getComputedStyle(document.documentElement).getPropertyValue('--color-bg-tertiary').trim().toLowerCase();
                return node ? getComputedStyle(node).fill === hexToRgb(bg) : false;
                function hexToRgb(hex: string) {
                  const n = parseInt(hex.slice(1), 16);
                  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
                }
              }),
            )
            .toBe(true);
          await page.waitForTimeout(200);
          await page.screenshot({ path: join(SHOTS, `${theme}-${dark ? 'dark' : 'light'}-${width}.png`) });
        }
      }
    }
  }, 180_000);
});
