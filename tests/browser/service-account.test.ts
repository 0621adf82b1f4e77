/**
 * The web service client and the admin console in real Chromium against the web-service
 * stand-in, mounted on the same origin as the pages (as the hosted app serves both): the login
 * screen and the sign-in hand-off, sharing and the digest requests, the sidebar's sign-out, and
 * the admin console granted and refused. Screenshots go to test-artifacts/service/.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { importInPage, launchChromium, type ChromiumSession } from '../support/browser';
import { freePort } from '../support/servedPages';
import { createWebServiceState, webServiceHandler, type WebServiceState } from '../support/webService';

const SHOTS = join(process.cwd(), 'test-artifacts/service');
const USERS = [
  { id: 'u1', username: 'octo', name: 'Octo Cat', email: 'octo@example.com', avatar_url: null, last_login_at: '2025-03-02T10:00:00.000Z', created_at: '2024-11-20T09:00:00.000Z' },
  { id: 'u2', username: 'nameless', name: null, email: null, avatar_url: 'javascript:alert(1)', last_login_at: '2025-03-01T08:00:00.000Z', created_at: '2025-01-05T12:00:00.000Z' },
];

let service: WebServiceState;
let server: ViteDevServer;
let chromium: ChromiumSession;
let page: Page;
let origin: string;

const recorded = (path: string) => service.requests.filter((r) => r.path === path);

async function gitHubStore(state: Record<string, unknown>) {
  await page.goto(`${origin}/tests/support/blank.html`);
  await page.evaluate((state) => {
    localStorage.setItem('scrivlo-github', JSON.stringify({ state: { token: 'gho_x', selectedBranch: 'main', repos: [], ...state }, version: 0 }));
  }, state);
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  service = createWebServiceState({ admins: ['octo'], users: USERS });
  const handle = webServiceHandler(service);
  const port = await freePort();
  origin = `http://127.0.0.1:${port}`;
  // The sign-in service lives on the same loopback origin here.
  process.env.VITE_SCRIVLO_AUTH_URL = origin;
  process.env.VITE_SCRIVLO_AUTH_ANON_KEY = 'anon-key-for-tests';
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
            if (!req.url?.startsWith('/api/') && !req.url?.startsWith('/auth/v1/')) return next();
            handle(req, res).then((handled) => (handled ? undefined : next()), next);
          });
        },
      },
    ],
  });
  await server.listen();
  chromium = await launchChromium();
  page = chromium.page;
});

afterAll(async () => {
  await chromium?.close();
  await server?.close();
  delete process.env.VITE_SCRIVLO_AUTH_URL;
  delete process.env.VITE_SCRIVLO_AUTH_ANON_KEY;
});

beforeEach(() => {
  service.requests.length = 0;
});

describe('signing in with GitHub', () => {
  it('comes back from the service with the token stored, the address and the cookie cleared', async () => {
    await chromium.context.clearCookies();
    await page.goto(`${origin}/login`);
    await page.getByRole('button', { name: 'Continue with GitHub' }).waitFor({ timeout: 90_000 });
    await page.screenshot({ path: join(SHOTS, 'login.png') });
    await page.getByRole('button', { name: 'Continue with GitHub' }).click();
    await page.waitForURL(`${origin}/editor`, { timeout: 60_000 });
    expect(recorded('/api/auth/github')[0].query.return_to).toBe(`${origin}/login`);
    expect(new URL(page.url()).hash).toBe('');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('scrivlo-github') ?? '{}').state?.token);
    expect(stored).toBe('gho_standin_token');
    const names = (await chromium.context.cookies()).map((c) => c.name);
    expect(names).not.toContain('github_token');
    expect(names).toContain('scrivlo_session');
  });

  it('refuses to send the token to an address that is not the app', async () => {
    const answer = await fetch(`${origin}/api/auth/github?return_to=${encodeURIComponent('https://evil.test/steal')}`, { redirect: 'manual' });
    expect(answer.status).toBe(400);
    expect(answer.headers.get('location')).toBeNull();
  });
});

describe('requests to the service', () => {
  beforeAll(async () => {
    await page.goto(`${origin}/tests/support/blank.html`);
    await importInPage(page, { share: '/pages/service/share.ts', digest: '/pages/service/digest.ts' });
  });

  const call = (code: string) => page.evaluate(`(async () => { const m = window.__mods; try { return { ok: await (${code}) }; } catch (e) { return { error: e.message }; } })()`);

  it('shares a note, leaving out an empty message, and shows the service\'s own refusal', async () => {
    expect(await call(`m.share.shareByEmail({ to: 'a@example.com', title: 'T', content: '<p>x</p>', message: '' })`)).not.toHaveProperty('error');
    expect(recorded('/api/share')[0]).toMatchObject({ method: 'POST', headers: { 'content-type': 'application/json' } });
    expect(recorded('/api/share')[0].body).toEqual({ to: 'a@example.com', title: 'T', content: '<p>x</p>' });
    await call(`m.share.shareByEmail({ to: 'a@example.com', title: 'T', content: '<p>x</p>', message: 'Read this' })`);
    expect(recorded('/api/share')[1].body).toMatchObject({ message: 'Read this' });
    expect(await call(`m.share.shareByEmail({ to: 'nobody', title: 'T', content: '' })`)).toEqual({ error: 'Invalid recipient address' });
    service.failures.set('/api/share', { status: 502 });
    expect(await call(`m.share.shareByEmail({ to: 'a@example.com', title: 'T', content: '' })`)).toEqual({ error: 'Failed to send email' });
  });

  it('saves, loads and tests the digest with the token never in an address', async () => {
    expect(await call(`m.digest.loadDigestConfig('gho_digest')`)).toEqual({ ok: null });
    const input = `{ githubToken: 'gho_digest', enabled: true, email: 'me@example.com', preferred_hour: 7, timezone: 'Europe/London',
      repo: { owner: 'me', name: 'notes', branch: 'main' }, dailyNotesFolder: 'Daily', ai: { provider: 'openai', apiKey: 'sk-1', model: 'gpt-4o' } }`;
    await call(`m.digest.saveDigestConfig(${input})`);
    expect(await call(`m.digest.loadDigestConfig('gho_digest')`)).toEqual({
      ok: { enabled: true, email: 'me@example.com', preferred_hour: 7, timezone: 'Europe/London' },
    });
    expect(await call(`m.digest.sendDigestTest('gho_digest')`)).toEqual({ ok: { sentTo: 'me@example.com' } });
    expect(recorded('/api/digest/test')[0].body).toEqual({ github_token: 'gho_digest', use_today: true });
    for (const request of service.requests) expect(JSON.stringify(request.query)).not.toContain('gho_digest');
    expect(recorded('/api/digest/config')[0].headers['x-github-token']).toBe('gho_digest');
  });
});

describe('signing out from the sidebar', () => {
  it('ends the hosted session, forgets the GitHub token and goes to the start page', async () => {
    await gitHubStore({ token: 'gho_out', username: 'octo' });
    const session = { access_token: 'access-1', refresh_token: 'refresh-1', token_type: 'bearer', expires_in: 3600, expires_at: Math.floor(Date.now() / 1000) + 3600, user: { id: 'u1', aud: 'authenticated', app_metadata: {}, user_metadata: {}, created_at: '2025-01-01T00:00:00Z' } };
    await page.evaluate((value) => (document.cookie = `sb-127-auth-token=${encodeURIComponent(value)}; path=/`), JSON.stringify(session));
    await importInPage(page, { signOut: '/pages/service/signOut.ts' });
    const went = await page.evaluate(`new Promise((resolve) => window.__mods.signOut.signOutEverywhere(resolve))`);
    expect(went).toBe('/');
    const logout = recorded('/auth/v1/logout')[0];
    expect(logout.headers.authorization).toBe('Bearer access-1');
    expect(logout.headers.apikey).toBe('anon-key-for-tests');
    const github = await page.evaluate(() => JSON.parse(localStorage.getItem('scrivlo-github') ?? '{}').state);
    expect(github).toMatchObject({ token: null, username: null });
    expect(await page.evaluate(() => document.cookie)).not.toContain('sb-127-auth-token');
  });
});

describe('the admin console', () => {
  it('shows the dashboard and the users to an administrator signed in with the service', async () => {
    await gitHubStore({ username: 'octo' });
    await page.goto(`${origin}/admin`);
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor({ timeout: 60_000 });
    expect(await page.locator('.admin-card__value').textContent()).toBe('2');
    expect(recorded('/api/admin/stats')[0].headers['x-github-username']).toBe('octo');
    await page.screenshot({ path: join(SHOTS, 'admin-dashboard.png') });
    await page.getByRole('link', { name: 'Users' }).click();
    await page.locator('.admin-table tbody tr').nth(1).waitFor();
    const rows = await page.locator('.admin-table tbody tr').evaluateAll((trs) => trs.map((tr) => Array.from(tr.querySelectorAll('td'), (td) => td.innerText.replace(/\s+/g, ' ').trim())));
    expect(rows[0].slice(0, 2)).toEqual(['Octo Cat octo@example.com', 'octo']);
    expect(rows[1].slice(0, 2)).toEqual(['nameless -', 'nameless']);
    expect(await page.locator('.admin-table img[src^="javascript"]').count()).toBe(0);
    await page.screenshot({ path: join(SHOTS, 'admin-users.png') });
  });

  it.each([
    ['no GitHub login is known', async () => gitHubStore({ username: null })],
    ['the header names an administrator but no session comes with it', async () => {
      await chromium.context.clearCookies();
      await gitHubStore({ username: 'octo' });
    }],
  ])('sends the user back to the editor when %s', async (_case, arrange) => {
    await arrange();
    await page.goto(`${origin}/admin/users`);
    await page.waitForURL(`${origin}/editor`, { timeout: 60_000 });
    expect(recorded('/api/admin/users')).toHaveLength(0);
  });
});
