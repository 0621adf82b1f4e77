/**
 * The web service's sign-in hand-off and saving an export in the real desktop window, driven
 * through WebKitWebDriver: the token arrives in the return address's fragment (the pages' origin
 * cannot read the service's cookie), goes to the keyring and leaves the address; a generated file
 * goes through the host's save service under a safe name.
 *
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/service-desktop.test.ts
 */
import { mkdirSync, mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BINARY, invoke, removeTemporary, requireDesktop, waitFor, waitForApp } from './desktopHarness';
import { startDriver, type Driver, type DriverSession } from './webDriver';

describe('the web service in the desktop window', () => {
  let root: string;
  let saves: string;
  let driver: Driver | undefined;
  let session: DriverSession;

  beforeAll(async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-service-desktop-'));
    saves = join(root, 'saved');
    const dirs = ['data', 'cache', 'config'].map((d) => join(root, 'profile', d));
    for (const dir of [...dirs, saves]) mkdirSync(dir, { recursive: true });
    driver = await startDriver({ ...process.env, XDG_DATA_HOME: dirs[0], XDG_CACHE_HOME: dirs[1], XDG_CONFIG_HOME: dirs[2], SCRIVLO_TEST_SAVE_FOLDER: saves });
    session = await driver.newSession(BINARY);
    await waitForApp(session);
  });

  afterAll(async () => {
    await session?.close();
    await driver?.stop();
    removeTemporary(root);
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
