/**
 * Real Chromium for tests: Debian's /usr/bin/chromium driven by playwright-core.
 *
 * `startModuleBrowser()` serves the source tree through a Vite dev server on loopback, so that a
 * test can `import('/pages/...')` a module inside the real browser (real IndexedDB, real
 * origin-private file system) without building the app.
 * `launchChromium()` is the bare browser for tests that load a built or served app.
 */
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface ChromiumSession {
  context: BrowserContext;
  page: Page;
  close(): Promise<void>;
}

export async function launchChromium(
  /** `ignoreHTTPSErrors`: accept a stand-in's self-signed certificate. */
  options: { viewport?: { width: number; height: number }; ignoreHTTPSErrors?: boolean } = {},
): Promise<ChromiumSession> {
  const profile = mkdtempSync(join(tmpdir(), 'scrivlo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: options.viewport ?? { width: 1280, height: 800 },
    ignoreHTTPSErrors: options.ignoreHTTPSErrors,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    async close() {
      await context.close().catch(() => undefined);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export interface ModuleBrowser extends ChromiumSession {
  /** Loopback origin of the dev server, e.g. http://127.0.0.1:41234 */
  origin: string;
  server: ViteDevServer;
}

export async function startModuleBrowser(): Promise<ModuleBrowser> {
  const server = await createServer({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    server: { port: 0, strictPort: false, host: '127.0.0.1', hmr: false },
    // Scan every page module up front: a dependency discovered on first import would make Vite
    // re-optimise and reload, failing the import that found it (seen on fresh clones).
    optimizeDeps: {
      entries: ['pages/**/*.{ts,tsx}', '!pages/**/*.test.{ts,tsx}', 'tests/browser/fixtures/**/*.{html,ts,tsx}'],
    },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === 'string') throw new Error('Vite dev server has no port');
  const origin = `http://127.0.0.1:${address.port}`;
  const session = await launchChromium();
  // A blank page of the dev server's origin: modules are imported from it by path.
  await session.page.goto(`${origin}/tests/support/blank.html`);
  return {
    ...session,
    origin,
    server,
    async close() {
      await session.close();
      await server.close();
    },
  };
}

/**
 * Imports source modules inside the page and keeps them on `window.__mods` under the given keys.
 * The import is passed as text: Vitest rewrites any `import()` written in a test file into a
 * Node-only helper, so a function handed to `page.evaluate` cannot contain one.
 */
export async function importInPage(page: Page, modules: Record<string, string>): Promise<void> {
  await page.evaluate(`Promise.all(Object.entries(${JSON.stringify(modules)})
    .map(([key, url]) => import(url).then((m) => [key, m])))
    .then((list) => { window.__mods = Object.assign(window.__mods || {}, Object.fromEntries(list)); })`);
}
