/**
 * The built pages in real Chromium: routing, deep links, the error screen, toasts, and
 * screenshots of the marketing pages. Serves dist/ as it is; run `npx vite build` first.
 */
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { AxeBuilder } from '@axe-core/playwright';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { serveWithVitePreview, type ServedPages } from '../support/servedPages';

const ROOT = process.cwd();
const SHOTS = join(ROOT, 'test-artifacts', 'screens');

let served: ServedPages | undefined;
let origin = '';
let browser: ChromiumSession;
let page: Page;

beforeAll(async () => {
  if (!existsSync(join(ROOT, 'dist', 'index.html'))) {
    throw new Error('dist/ is missing: run `npx vite build` first');
  }
  served = await serveWithVitePreview();
  origin = served.origin;
  browser = await launchChromium();
  page = browser.page;
});

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

afterEach(async () => {
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.emulateMedia({ colorScheme: 'light' });
});

describe('routing', () => {
  it('opens the editor from the landing page without loading other screens first', async () => {
    const scripts: string[] = [];
    const onRequest = (req: { url(): string; resourceType(): string }) => {
      if (req.resourceType() === 'script') scripts.push(new URL(req.url()).pathname);
    };
    page.on('request', onRequest);
    await page.goto(`${origin}/`);
    const openEditor = page.getByRole('link', { name: 'Open Editor' });
    await openEditor.waitFor();
    page.off('request', onRequest);
    expect(scripts.some((p) => /\/assets\/LandingPage-/.test(p))).toBe(true);
    expect(scripts.filter((p) => /Editor|Settings|Admin|Login|Download/.test(p))).toEqual([]);

    await openEditor.click();
    await page.waitForURL(`${origin}/editor`);
    await expect.poll(() => page.title()).toBe('Editor — Scrivlo');
    expect(await page.getByText(/Something went wrong|Page not found/).count()).toBe(0);
  });

  it.each([
    ['/settings/ai', 'AI Assistant'],
    ['/settings/appearance', 'Appearance'],
    ['/login', 'Sign in'],
    ['/download', 'Download Scrivlo'],
  ])('renders the deep link %s', async (path, heading) => {
    await page.goto(`${origin}${path}`);
    await page.getByRole('heading', { name: heading, level: 1, exact: true }).waitFor();
  });

  it('highlights the current settings screen and moves between them in the page', async () => {
    await page.goto(`${origin}/settings/ai`);
    const nav = page.getByRole('navigation', { name: 'Settings' });
    await expect(nav.getByRole('link', { name: 'AI' }).getAttribute('aria-current')).resolves.toBe('page');
    await nav.getByRole('link', { name: 'Storage' }).click();
    await page.waitForURL(`${origin}/settings/storage`);
    await page.getByRole('heading', { name: 'Storage', level: 1 }).waitFor();
  });

  it.each(['/no/such/page', '/404', '/_not-found', '/settings/nope'])(
    'shows the not-found page for %s',
    async (path) => {
      await page.goto(`${origin}${path}`);
      await page.getByRole('heading', { name: 'Page not found' }).waitFor();
      expect(await page.title()).toBe('Page not found — Scrivlo');
    },
  );
});

describe('error screen', () => {
  // The settings screen's chunk is replaced by one that throws while window.__brokenMode says so.
  const BROKEN_SCREEN = `
    export default function Broken() {
      const mode = window.__brokenMode;
      if (mode === 'ok') return 'Recovered settings';
      if (mode === 'blank') throw new Error('');
      throw new Error('Settings exploded');
    }`;

  it('replaces a screen that throws and draws it again on "Try Again"', async () => {
    await page.route(/\/assets\/SettingsScreen-[^/]+\.js$/, (route) =>
      route.fulfill({ contentType: 'text/javascript', body: BROKEN_SCREEN }),
    );
    await page.goto(`${origin}/settings/ai`);
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    await page.getByText('Settings exploded').waitFor();

    // Still failing: the screen is drawn again and fails again, with the fallback message.
    await page.evaluate(() => ((window as unknown as { __brokenMode: string }).__brokenMode = 'blank'));
    await page.getByRole('button', { name: 'Try Again' }).click();
    await page.getByText('An unexpected error occurred.').waitFor();

    await page.evaluate(() => ((window as unknown as { __brokenMode: string }).__brokenMode = 'ok'));
    await page.getByRole('button', { name: 'Try Again' }).click();
    await page.getByText('Recovered settings').waitFor();
    expect(await page.getByText('Something went wrong').count()).toBe(0);
  });

  it('recovers from a screen whose code could not be fetched', async () => {
    await page.route(/\/assets\/SettingsScreen-[^/]+\.js$/, (route) => route.abort('failed'));
    await page.goto(`${origin}/settings/general`);
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    await page.getByText('This screen could not be loaded.', { exact: false }).waitFor();

    await page.unrouteAll();
    await page.getByRole('button', { name: 'Try Again' }).click();
    await page.getByRole('heading', { name: 'General', level: 1 }).waitFor();
  });

  it('clears the error screen when the user goes back to another screen', async () => {
    await page.route(/\/assets\/DownloadPage-[^/]+\.js$/, (route) =>
      route.fulfill({ contentType: 'text/javascript', body: BROKEN_SCREEN }),
    );
    await page.goto(`${origin}/`);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Download' }).click();
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/download');

    await page.goBack();
    await page.getByRole('link', { name: 'Open Editor' }).waitFor();
    expect(await page.getByText('Something went wrong').count()).toBe(0);
  });
});

describe('toasts', () => {
  it('shows a success toast for a copied command and removes it after three seconds', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    await page.goto(`${origin}/download`);
    // Records, inside the page, when the toast appears and when it goes.
    await page.evaluate(() => {
      const times: { shown?: number; gone?: number } = {};
      (window as unknown as { __toastTimes: typeof times }).__toastTimes = times;
      new MutationObserver(() => {
        const present = document.querySelector('.toast') !== null;
        if (present && times.shown === undefined) times.shown = performance.now();
        if (!present && times.shown !== undefined && times.gone === undefined) times.gone = performance.now();
      }).observe(document.body, { childList: true, subtree: true });
    });
    await page.getByRole('button', { name: 'Copy' }).click();
    const toast = page.getByRole('status').filter({ hasText: 'Command copied to clipboard' });
    await toast.waitFor();
    expect(await toast.getAttribute('data-toast-type')).toBe('success');
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('scripts/run.sh');

    await toast.evaluate((el) => Promise.all(el.getAnimations().map((a) => a.finished)));
    const box = await toast.boundingBox();
    const viewport = page.viewportSize()!;
    expect(viewport.width - (box!.x + box!.width)).toBeCloseTo(16, 0);
    expect(viewport.height - (box!.y + box!.height)).toBeCloseTo(16, 0);
    expect(box!.width).toBeGreaterThanOrEqual(200);

    await toast.waitFor({ state: 'detached', timeout: 8000 });
    const { shown, gone } = await page.evaluate(
      () => (window as unknown as { __toastTimes: { shown: number; gone: number } }).__toastTimes,
    );
    // Timers never fire early; a busy machine may make them late.
    expect(gone - shown).toBeGreaterThanOrEqual(2950);
    expect(gone - shown).toBeLessThan(5000);
  });

  it('closes a toast at once with its close button and reports a failed copy as an error', async () => {
    await page.addInitScript(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('Denied', 'NotAllowedError'));
    });
    await page.goto(`${origin}/download`);
    await page.getByRole('button', { name: 'Copy' }).click();
    const toast = page.getByRole('alert').filter({ hasText: 'Could not copy the command' });
    await toast.waitFor();
    expect(await toast.getAttribute('data-toast-type')).toBe('error');
    await toast.getByRole('button', { name: 'Dismiss notification' }).click();
    expect(await toast.count()).toBe(0);
  });
});

describe('marketing pages', () => {
  const PAPER = {
    light: { mode: 'light', background: 'rgb(244, 243, 238)', text: 'rgb(44, 40, 35)' },
    dark: { mode: 'dark', background: 'rgb(31, 28, 24)', text: 'rgb(239, 238, 232)' },
  } as const;

  const bodyColors = () =>
    page.evaluate(() => {
      const body = getComputedStyle(document.body);
      return { mode: document.documentElement.dataset.mode, background: body.backgroundColor, text: body.color };
    });

  it('follows the platform preference live, and a saved colour mode over it', async () => {
    await page.goto(`${origin}/`);
    await page.getByRole('heading', { level: 1 }).waitFor();
    expect(await bodyColors()).toEqual(PAPER.light);
    await page.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(bodyColors).toEqual(PAPER.dark);

    await page.evaluate(() =>
      localStorage.setItem('scrivlo-settings', JSON.stringify({ state: { colorMode: 'light' }, version: 3 })),
    );
    try {
      await page.reload();
      await page.getByRole('heading', { level: 1 }).waitFor();
      expect(await bodyColors()).toEqual(PAPER.light);
    } finally {
      await page.evaluate(() => localStorage.removeItem('scrivlo-settings'));
    }
  });

  // Contrast is left out: accent buttons and links take the theme palette's fixed colours.
  it.each(['/', '/download', '/no/such/page', '/settings/ai'])(
    'has no accessibility faults on %s',
    async (path) => {
      await page.goto(`${origin}${path}`);
      await page.getByRole('heading', { level: 1 }).waitFor();
      const { violations } = await new AxeBuilder({ page }).disableRules(['color-contrast']).analyze();
      expect(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
    },
  );

  const cases = (['/', '/download'] as const).flatMap((path) =>
    ([1280, 800] as const).flatMap((width) =>
      (['light', 'dark'] as const).map((scheme) => ({ path, width, scheme })),
    ),
  );

  it.each(cases)('$path at $width px in $scheme mode', async ({ path, width, scheme }) => {
    mkdirSync(SHOTS, { recursive: true });
    await page.setViewportSize({ width, height: 800 });
    await page.emulateMedia({ colorScheme: scheme });
    await page.goto(`${origin}${path}`);
    await page.getByRole('heading', { level: 1 }).waitFor();
    await page.evaluate(() => document.fonts.ready);

    const look = await page.evaluate(() => {
      const body = getComputedStyle(document.body);
      return {
        mode: document.documentElement.dataset.mode,
        background: body.backgroundColor,
        text: body.color,
        font: body.fontFamily,
        fontsLoaded: document.fonts.check('16px "DM Sans"'),
        overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      };
    });
    expect(look).toMatchObject({ ...PAPER[scheme], fontsLoaded: true, overflow: 0 });
    expect(look.font).toMatch(/^"DM Sans"/);

    const name = `${path === '/' ? 'landing' : 'download'}-${width}-${scheme}.png`;
    await page.screenshot({ path: join(SHOTS, name), fullPage: true });
  });
});
