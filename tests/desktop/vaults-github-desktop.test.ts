/**
 * A GitHub vault in the real desktop window, driven through WebKitWebDriver: the repository on the
 * GitHub stand-in (a real git repository on loopback) opens, lists its notes, and the first opening
 * commits the vault configuration from the window; the token goes to the keyring.
 *
 * Needs the built executable with a current bundle and a desktop session:
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/vaults-github-desktop.test.ts
 */
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { ARTIFACTS, BINARY, requireDesktop, shutDown, startProfileDriver } from './desktopHarness';
import type { Driver, DriverSession } from './webDriver';

const TOKEN = 'ghp_desktopGitHubVault42';

async function waitFor<T>(what: string, probe: () => Promise<T | undefined | null | false>, timeoutMs = 30_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

const noteTitles = (session: DriverSession) =>
  session.execute<string[]>(`return Array.from(document.querySelectorAll('.notes-panel .note-entry__title-text'), (el) => el.textContent)`);

describe('a GitHub vault in the desktop window', () => {
  let root: string;
  let github: FakeGitHub;
  let driver: Driver | undefined;
  let session: DriverSession | undefined;

  beforeAll(async () => {
    requireDesktop();
    github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
    github.addRepo({ name: 'brain' });
    await github.commitFiles('brain', { 'Inbox/groceries.md': '# Groceries\n\nOat milk.\n', 'ideas.md': '# Ideas\n\nA desk lamp.\n' });
    root = mkdtempSync(join(tmpdir(), 'scrivlo-github-desktop-'));
    ({ driver } = await startProfileDriver(join(root, 'profile')));
  });

  afterAll(async () => {
    await github?.close();
    await shutDown(session, driver, root);
  });

  it('opens the repository, lists its notes and commits from the window', async () => {
    session = await driver!.newSession(BINARY);
    await waitFor('the start page', () => session!.execute<boolean>(`return document.readyState === 'complete' && !!window.__scrivloHost`));
    // A returning user whose active vault is the repository; the token left in local storage by
    // an older version moves into the keyring when the store loads.
    await session.execute(
      `const [url, token] = arguments;
       const vault = { id: 'gh-vault', name: 'ada/brain', storageType: 'github', githubRepo: { owner: 'ada', name: 'brain' }, githubBranch: 'main' };
       localStorage.setItem('scrivlo-settings', JSON.stringify({ state: { hasCompletedOnboarding: true, storageType: 'github' }, version: 3 }));
       localStorage.setItem('scrivlo-vaults', JSON.stringify({ state: { vaults: [vault], activeVaultId: vault.id, _migrated: true }, version: 0 }));
       localStorage.setItem('scrivlo-github', JSON.stringify({ state: { token, apiBaseUrl: url, selectedBranch: 'main' }, version: 0 }));
       location.assign('/editor');`,
      github.url,
      TOKEN,
    );
    await waitFor('the notes of the repository', async () => (await noteTitles(session!)).length === 2, 60_000);
    expect((await noteTitles(session)).sort()).toEqual(['Groceries', 'Ideas']);
    expect(github.requests.some((r) => r.authorization === `token ${TOKEN}`)).toBe(true);

    await waitFor('the vault configuration committed', async () => (await github.listFiles('brain')).includes('.scrivlo/vault.json'));
    expect((await github.commits('brain'))[0].message).toBe('Update 1 file via Scrivlo');
    const documentText = await session.execute<string>(`return localStorage.getItem('scrivlo-github') ?? ''`);
    expect(documentText).not.toContain(TOKEN);
    mkdirSync(ARTIFACTS, { recursive: true });
    writeFileSync(join(ARTIFACTS, 'vaults-github-opened.png'), await session.screenshot());
  });
});
