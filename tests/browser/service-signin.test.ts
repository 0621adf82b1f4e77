/**
 * Coming back from the sign-in with GitHub in real Chromium: the web-service stand-in on the
 * pages' own origin, the GitHub stand-in behind the API address setting. A sign-in started in
 * onboarding lands back in onboarding with the token taken; one started in the Add Vault dialog
 * opens the dialog again at the repository list. Also the stand-in's loopback return for the
 * desktop app, which only goes to this computer. Screenshots go to test-artifacts/service/.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { freePort } from '../support/servedPages';
import { createWebServiceState, webServiceHandler, type WebServiceState } from '../support/webService';

const SHOTS = join(process.cwd(), 'test-artifacts/service');
const TOKEN = 'gho_signed_in_by_service';

let service: WebServiceState;
let github: FakeGitHub;
let server: ViteDevServer;
let chromium: ChromiumSession;
let page: Page;
let origin: string;
const pageErrors: string[] = [];

const storedToken = () => page.evaluate(() => JSON.parse(localStorage.getItem('scrivlo-github') ?? '{}').state?.token ?? null);
const cookieNames = async () => (await chromium.context.cookies()).map((c) => c.name);

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  service = createWebServiceState();
  service.signIn.token = TOKEN;
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'brain', updatedAt: '2025-02-01T00:00:00Z' });
  const handle = webServiceHandler(service);
  const port = await freePort();
  origin = `http://127.0.0.1:${port}`;
  server = await createServer({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    server: { port, strictPort: true, host: '127.0.0.1', hmr: false },
    optimizeDeps: { entries: ['pages/**/*.{ts,tsx}', '!pages/**/*.test.{ts,tsx}'] },
    plugins: [
      {
        name: 'web-service-stand-in',
        configureServer(dev) {
          dev.middlewares.use((req, res, next) => {
            if (!req.url?.startsWith('/api/')) return next();
            handle(req, res).then((handled) => (handled ? undefined : next()), next);
          });
        },
      },
    ],
  });
  await server.listen();
  chromium = await launchChromium();
  page = chromium.page;
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript((url) => {
    const doc = JSON.parse(localStorage.getItem('scrivlo-github') ?? 'null') ?? { state: {}, version: 0 };
    localStorage.setItem('scrivlo-github', JSON.stringify({ ...doc, state: { ...doc.state, apiBaseUrl: url } }));
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('local-notes', { create: true });
  }, github.url);
}, 180_000);

afterAll(async () => {
  await chromium?.close();
  await server?.close();
  await github?.close();
});

describe('coming back from the sign-in with GitHub', () => {
  it('lands in onboarding with the token taken, the address and the cookie cleared', async () => {
    await page.goto(`${origin}/editor`);
    await page.getByRole('button', { name: 'Get Started' }).click({ timeout: 90_000 });
    await page.getByRole('button', { name: 'Sign in with GitHub' }).click();
    await page.waitForURL(`${origin}/editor`, { timeout: 60_000 });
    expect(service.requests.find((r) => r.path === '/api/auth/github')?.query.return_to).toBe(`${origin}/editor`);
    await expect.poll(storedToken).toBe(TOKEN);
    expect(new URL(page.url()).hash).toBe('');
    expect(await cookieNames()).not.toContain('github_token');

    await page.getByRole('button', { name: 'Get Started' }).click();
    await expect.poll(() => page.locator('.repo-list__item').allTextContents()).toEqual(['ada/brain']);
    await page.screenshot({ path: join(SHOTS, 'signin-return-onboarding.png') });
  });

  it('opens the Add Vault dialog again at the repositories when it started the sign-in', async () => {
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('button', { name: 'Open My Notes' }).click();
    await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
    // Signed out of GitHub, so that Add Vault asks to sign in.
    await page.evaluate(`import('/pages/state/githubStore.ts').then((m) => m.useGitHubStore.getState().clearAuth())`);
    await expect.poll(storedToken).toBeNull();

    const tree = page.getByRole('navigation', { name: 'Folders' });
    if (!(await tree.isVisible())) await page.getByRole('button', { name: 'Folders', exact: true }).click();
    await page.locator('.vault-switcher__button').click();
    await page.getByRole('button', { name: 'Add Vault' }).click();
    await page.getByRole('button', { name: /GitHub Repository/ }).click();
    await page.getByRole('button', { name: 'Sign in with GitHub' }).click();

    const dialog = page.getByRole('dialog');
    await dialog.locator('[data-step="repository"]').waitFor({ timeout: 60_000 });
    await expect.poll(() => dialog.locator('.repo-list__item').allTextContents()).toEqual(['ada/brain']);
    expect(await dialog.textContent()).toContain('Signed in as ada.');
    expect(await storedToken()).toBe(TOKEN);
    expect(new URL(page.url()).hash).toBe('');
    expect(await cookieNames()).not.toContain('github_token');
    await page.screenshot({ path: join(SHOTS, 'signin-return-add-vault.png') });

    // Closed, the dialog stays closed on the next load: the return was taken once.
    await page.keyboard.press('Escape');
    await page.reload();
    await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });

  it('sends the desktop app back to its loopback listener only', async () => {
    const signIn = (redirect: string) =>
      fetch(`${origin}/api/auth/github?redirect_uri=${encodeURIComponent(redirect)}&state=s%2B1`, { redirect: 'manual' });
    const back = await signIn('http://127.0.0.1:4567/signed-in');
    expect(back.status).toBe(302);
    const location = new URL(back.headers.get('location')!);
    expect(`${location.origin}${location.pathname}`).toBe('http://127.0.0.1:4567/signed-in');
    expect(Object.fromEntries(location.searchParams)).toEqual({ github_token: TOKEN, state: 's+1' });
    for (const refused of ['https://evil.test/signed-in', 'http://127.0.0.1.evil.test/x', 'http://user:pw@127.0.0.1:1/x', 'app://scrivlo/login', 'not an address']) {
      const answer = await signIn(refused);
      expect(answer.status, refused).toBe(400);
      expect(answer.headers.get('location'), refused).toBeNull();
    }
  });
});
