/**
 * The web service's sign-in and saving an export in the real desktop window, driven through
 * WebKitWebDriver. The window may not leave the app's pages, so "Connect to GitHub" has the host
 * open the system browser (the profile's stand-in records the address; the test plays the browser
 * against the web-service stand-in) and take the token on a loopback listener; the token goes to
 * the keyring and the screen shows the signed-in account. The return leg through the address's
 * fragment, and a generated file going through the host's save service under a safe name.
 *
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/service-desktop.test.ts
 */
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { startWebService, type WebService } from '../support/webService';
import { ARTIFACTS, BINARY, invoke, requireDesktop, shutDown, startProfileDriver, waitFor, waitForApp, clickButton } from './desktopHarness';
import type { Driver, DriverSession } from './webDriver';

// The service address the desktop pages are built with; the test's "browser" sends its
// requests for that origin to the stand-in instead.
const BUILT_SERVICE = 'https://scrivlo.app';
const TOKEN = 'gho_desktop_loopback_42';

describe('the web service in the desktop window', () => {
  let root: string;
  let saves: string;
  let opened: string;
  let service: WebService;
  let github: FakeGitHub;
  let driver: Driver | undefined;
  let session: DriverSession;

  beforeAll(async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-service-desktop-'));
    saves = join(root, 'saved');
    mkdirSync(saves, { recursive: true });
    service = await startWebService();
    service.state.signIn.token = TOKEN;
    github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
    github.addRepo({ name: 'brain' });
    let profile;
    ({ driver, profile } = await startProfileDriver(join(root, 'profile'), { SCRIVLO_TEST_SAVE_FOLDER: saves }));
    opened = profile.opened;
    session = await driver.newSession(BINARY);
    await waitForApp(session);
  });

  afterAll(async () => {
    await service?.close();
    await github?.close();
    await shutDown(session, driver, root);
  });

  const openedAddresses = () => (existsSync(opened) ? readFileSync(opened, 'utf8').trim().split('\n').filter(Boolean) : []);
  // Right after a `location.assign` the next document may have no body yet.
  const screenText = () => session.execute<string>(`return document.body?.innerText ?? ''`);

  /** The system browser: goes to the address, following redirects, with the service's origin on the stand-in. */
  async function browse(address: string): Promise<Response> {
    expect(address.startsWith(`${BUILT_SERVICE}/api/auth/github?`)).toBe(true);
    return fetch(service.url + address.slice(BUILT_SERVICE.length), { redirect: 'follow' });
  }

  it('signs in from "Connect to GitHub" through the system browser: token in the keyring, account shown', async () => {
    await session.execute(
      `localStorage.setItem('scrivlo-github', JSON.stringify({ state: { apiBaseUrl: arguments[0], selectedBranch: 'main' }, version: 0 }));
       location.assign('/settings/storage');`,
      github.url,
    );
    await waitFor('the storage settings', async () => (await screenText()).includes('Connect to GitHub'), 30_000);

    // Cancelled while the browser is out: the button comes back and the listener is gone.
    await clickButton(session, 'Connect to GitHub');
    await waitFor('the waiting state', async () => (await screenText()).includes('Waiting for GitHub sign-in'));
    const abandoned = await waitFor('the browser opened', async () => openedAddresses()[0]);
    await clickButton(session, 'Cancel');
    await waitFor('the button again', async () => (await screenText()).includes('Connect to GitHub'));
    await expect(browse(abandoned)).rejects.toThrow();

    await clickButton(session, 'Connect to GitHub');
    const address = await waitFor('the browser opened again', async () => openedAddresses()[1]);
    expect(new URL(address).searchParams.get('redirect_uri')).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/signed-in$/);
    mkdirSync(ARTIFACTS, { recursive: true });
    writeFileSync(join(ARTIFACTS, 'service-sign-in-waiting.png'), await session.screenshot());

    const page = await browse(address);
    expect(page.status).toBe(200);
    expect(await page.text()).toContain('you can close this tab and return to Scrivlo');

    const keyring = await waitFor('the token in the keyring', async () => {
      const reply = await invoke<string | null>(session, 'secrets.get', { name: 'scrivlo-github.token' });
      return 'ok' in reply && reply.ok ? reply.ok : undefined;
    });
    expect(keyring).toBe(TOKEN);
    await waitFor('the signed-in account', async () => (await screenText()).includes('Select a repository to store your notes.'), 30_000);
    await waitFor('the repositories', async () => (await screenText()).includes('brain'), 30_000);
    writeFileSync(join(ARTIFACTS, 'service-sign-in-done.png'), await session.screenshot());
    expect(await session.execute<string>(`return localStorage.getItem('scrivlo-github') || ''`)).not.toContain(TOKEN);
    expect(github.requests.some((r) => r.authorization === `token ${TOKEN}`)).toBe(true);
  });

  it('completes the sign-in from the fragment: token in the keyring, address cleared', async () => {
    await session.execute(`location.assign('/login#github_token=gho_desktop%2Btoken')`);
    await waitFor('the editor after signing in', () => session.execute<boolean>(`return location.pathname === '/editor'`), 30_000);
    expect(await session.execute<string>(`return location.hash`)).toBe('');
    const keyring = await waitFor('the token in the keyring', async () => {
      const reply = await invoke<string | null>(session, 'secrets.get', { name: 'scrivlo-github.token' });
      return 'ok' in reply && reply.ok ? reply.ok : undefined;
    });
    expect(keyring).toBe('gho_desktop+token');
    const document = await session.execute<string>(`return localStorage.getItem('scrivlo-github') || ''`);
    expect(document).not.toContain('gho_desktop');
  });

  it('saves a generated file where the dialog says, under a safe name', async () => {
    const data = Buffer.from('# Plan\n\nbody\n').toString('base64');
    const reply = await invoke<string | null>(session, 'dialog.saveFile', { fileName: '../Plan: Q1/Q2 "x".md', data });
    expect(reply).toEqual({ ok: join(saves, '-Plan- Q1-Q2 -x-.md') });
    expect(readdirSync(saves)).toEqual(['-Plan- Q1-Q2 -x-.md']);
    expect(readFileSync(join(saves, '-Plan- Q1-Q2 -x-.md'), 'utf8')).toBe('# Plan\n\nbody\n');
    const bad = await invoke(session, 'dialog.saveFile', { fileName: 'a.md', data: '***' });
    expect(bad).toMatchObject({ error: expect.stringContaining('Base64') });
  });
});
