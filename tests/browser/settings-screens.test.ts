/**
 * The settings screens in real Chromium, served from the source tree: every screen opens, the
 * theme and colour mode chosen on the Appearance screen are applied to the page at once, and
 * every screen is captured at two widths in light and dark.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { AxeBuilder } from '@axe-core/playwright';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';

const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const SCREENS = [
  ['general', 'General'],
  ['appearance', 'Appearance'],
  ['ai', 'AI Assistant'],
  ['storage', 'Storage'],
  ['account', 'Account'],
] as const;

let browser: ModuleBrowser;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await startModuleBrowser();
  // A signed-in GitHub account and a local vault, so the screens show their filled-in states.
  await browser.page.evaluate(() => {
    localStorage.setItem('scrivlo-github', JSON.stringify({
        state: {
          token: 'ghp_test',
          username: 'ada',
          avatarUrl: null,
          repos: [
            { owner: 'ada', name: 'notes', private: true },
            { owner: 'ada', name: 'blog', private: false },
          ],
          selectedRepo: { owner: 'ada', name: 'notes' },
          selectedBranch: 'main',
        },
        version: 0,
      }));
    localStorage.setItem(
      'scrivlo-vaults',
      JSON.stringify({ state: { vaults: [{ id: 'v1', name: 'notes', storageType: 'filesystem', vaultPath: '/home/ada/notes' }], activeVaultId: 'v1', _migrated: true }, version: 0 }),
    );
  });
});

afterAll(async () => {
  await browser?.close();
});

const rootStyle = (name: string) => browser.page.evaluate((n) => document.documentElement.style.getPropertyValue(n).trim(), name);

describe('settings screens', () => {
  it('opens every screen from the navigation, each without accessibility faults', async () => {
    const { page, origin } = browser;
    await page.goto(`${origin}/settings/general`);
    await page.getByRole('heading', { name: 'General', level: 1 }).waitFor();
    const nav = page.getByRole('navigation', { name: 'Settings' });
    for (const [path, heading] of SCREENS) {
      const label = heading === 'AI Assistant' ? 'AI' : heading;
      await nav.getByRole('link', { name: label, exact: true }).click();
      await page.waitForURL(`${origin}/settings/${path}`);
      await page.getByRole('heading', { name: heading, level: 1, exact: true }).waitFor();
      expect(await nav.getByRole('link', { name: label, exact: true }).getAttribute('aria-current')).toBe('page');
      // Contrast is left out: accent buttons take the theme palette's fixed colours.
      const { violations } = await new AxeBuilder({ page }).disableRules(['color-contrast']).analyze();
      expect(violations.map((v) => `${path} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
    }
    expect(await page.getByText('Something went wrong').count()).toBe(0);
  });

  it('applies a chosen theme and colour mode to the page at once, and keeps them across a reload', async () => {
    const { page, origin } = browser;
    await page.goto(`${origin}/settings/appearance`);
    await page.getByRole('radio', { name: 'Light' }).click();
    await page.getByRole('button', { name: /^Nord/ }).click();
    await expect.poll(() => rootStyle('--color-bg-primary')).toBe('#ECEFF4');
    await expect.poll(() => page.getByRole('button', { name: /^Nord/ }).getAttribute('aria-pressed')).toBe('true');

    await page.getByRole('radio', { name: 'Dark' }).click();
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
    await expect.poll(() => rootStyle('--color-bg-primary')).toBe('#2E3440');
    // The cards preview the themes in the mode now in effect: Dracula's card shows its dark background.
    const draculaPreview = page.getByRole('button', { name: /^Dracula/ }).locator('.theme-card__preview');
    await expect.poll(() => draculaPreview.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe('rgb(40, 42, 54)');

    await page.reload();
    await page.getByRole('heading', { name: 'Appearance', level: 1 }).waitFor();
    await expect.poll(() => rootStyle('--color-bg-primary')).toBe('#2E3440');

    // Paper is the stylesheet's own palette: choosing it removes the inline colours.
    await page.getByRole('button', { name: /^Paper/ }).click();
    await expect.poll(() => rootStyle('--color-bg-primary')).toBe('');
  });

  it('captures every screen at 1280 and 800 pixels in light and dark', async () => {
    const { page, origin } = browser;
    for (const mode of ['light', 'dark'] as const) {
      await page.evaluate((m) => {
        const doc = JSON.parse(localStorage.getItem('scrivlo-settings') ?? '{"state":{},"version":3}');
        doc.state.colorMode = m;
        doc.state.themeId = 'paper';
        localStorage.setItem('scrivlo-settings', JSON.stringify(doc));
      }, mode);
      for (const width of [1280, 800]) {
        // Tall enough to hold the longest screen: the frame scrolls inside, so a full-page shot would cut it.
        await page.setViewportSize({ width, height: 1500 });
        for (const [path, heading] of SCREENS) {
          await page.goto(`${origin}/settings/${path}`);
          await page.getByRole('heading', { name: heading, level: 1, exact: true }).waitFor();
          expect(await page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(mode === 'dark');
          await page.screenshot({ path: join(SHOTS, `settings-${path}-${width}-${mode}.png`), fullPage: true });
        }
      }
    }
  });
});
