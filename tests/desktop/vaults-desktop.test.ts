/**
 * Vaults in the real desktop window, driven through WebKitWebDriver: onboarding with a local
 * folder (the host's test-only SCRIVLO_TEST_PICK_FOLDER answers the folder picker), the vault
 * opening again after a restart of the app, and the GitHub token entered in the app kept in the
 * system keyring instead of local storage.
 *
 * Needs the built executable with a current bundle (`npx vite build`, then build the host) and a
 * desktop session:
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/vaults-desktop.test.ts
 */
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS, BINARY, requireDesktop, shutDown, startProfileDriver, clickButton, clickMarked, pageHas } from './desktopHarness';
import { isRunning, type Driver, type DriverSession } from './webDriver';

const TOKEN = 'ghp_desktopKeyringCheck123';
const SECRET_NAME = 'scrivlo-github.token';

async function waitFor<T>(what: string, probe: () => Promise<T | undefined | null | false>, timeoutMs = 20_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    // A probe may fail while the screen changes; a lost window never comes back.
    const value = await probe().catch((error: Error) => {
      if (error.message.includes('invalid session id')) throw error;
      return undefined;
    });
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

/** Starts the app and goes from its start page to the editor. */
async function openEditor(driver: Driver): Promise<DriverSession> {
  const session = await driver.newSession(BINARY);
  await waitFor('the start page', () => session.execute<boolean>(`return document.readyState === 'complete' && !!window.__scrivloHost`));
  // As a user would: the landing page's "Open Editor" link.
  await waitFor('the landing page', () => session.execute<boolean>(`return !!document.querySelector('a[href="/editor"]')`));
  await session.click('a[href="/editor"]');
  await waitFor('the editor page', () => session.execute<boolean>(`return location.pathname === '/editor' && document.readyState === 'complete'`));
  return session;
}

const screen = (session: DriverSession) =>
  session.execute<string | null>(`return document.querySelector('[data-screen]')?.getAttribute('data-screen') ?? null`);

const noteTitles = (session: DriverSession) =>
  session.execute<string[]>(
    `return Array.from(document.querySelectorAll('.notes-panel [role="listitem"] .note-entry__title-text'), (el) => el.textContent)`,
  );

/** The sidebar, with the vault switcher, starts folded: a rail in a wide window, a closed drawer in a narrow one. */
async function showSidebar(session: DriverSession): Promise<void> {
  const shown = () =>
    session.execute<boolean>(
      `const nav = document.querySelector('nav[aria-label="Folders"]');
       return !!nav && nav.getClientRects().length > 0 && !nav.closest('[inert]')`,
    );
  if (await shown()) return;
  await clickMarked(
    session,
    'a "Folders" button to show the sidebar',
    `const b = Array.from(document.querySelectorAll('button')).find((el) => el.getAttribute('aria-label') === 'Folders' || el.textContent.trim() === 'Folders');
     b?.setAttribute('data-test-target', '1');
     return !!b;`,
  );
  await waitFor('the sidebar', shown);
}

async function shot(session: DriverSession, name: string): Promise<void> {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `vaults-${name}.png`), await session.screenshot());
}

describe('vaults in the desktop window', () => {
  let root: string;
  let vault: string;
  let driver: Driver | undefined;
  let session: DriverSession | undefined;

  beforeAll(async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-vaults-'));
    vault = join(root, 'Field Notes');
    mkdirSync(join(vault, 'Work'), { recursive: true });
    writeFileSync(join(vault, 'welcome.md'), '# Welcome\n\nFrom the disk.\n');
    writeFileSync(join(vault, 'Work', 'plan.md'), '# Plan\n\nSteps.\n');
    ({ driver } = await startProfileDriver(join(root, 'profile'), { SCRIVLO_TEST_PICK_FOLDER: vault }));
  });

  afterAll(() => shutDown(session, driver, root));

  it('sets up a local folder vault through onboarding and lists its notes', async () => {
    session = await openEditor(driver!);
    await waitFor('onboarding', async () => (await screen(session!)) === 'onboarding');
    await clickButton(session, 'Get Started');
    await clickButton(session, 'Use a local folder instead');
    await waitFor('the last step', () => pageHas(session!, "You're all set!"));
    expect(await session.execute(`return document.querySelector('.vault-box__value').textContent`)).toBe(vault);
    await clickButton(session, 'Open My Notes');
    await waitFor('the notes', async () => (await noteTitles(session!)).length === 2);
    expect((await noteTitles(session)).sort()).toEqual(['Plan', 'Welcome']);
    expect(await screen(session)).toBe('main-screen');
    await showSidebar(session);
    expect(await session.execute(`return document.querySelector('.vault-switcher__button').textContent`)).toBe('Field Notes');
    expect(readdirSync(vault)).toContain('.scrivlo');
    await shot(session, 'opened');
  });

  it('keeps a GitHub token entered in the app in the keyring, not in local storage', async () => {
    await session!.click('.vault-switcher__button');
    await clickButton(session!, 'Add Vault');
    await clickButton(session!, 'GitHub Repository');
    await session!.execute(
      `const input = document.querySelector('[role="dialog"] input[type="password"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
      TOKEN,
    );
    // GitHub itself is out of reach here: the token is stored before the repositories are asked for.
    await clickButton(session!, 'Connect');
    const stored = await waitFor('the token in the keyring', () =>
      session!.execute<string | null>(`return window.__scrivloHost.invoke('secrets.get', { name: arguments[0] })`, SECRET_NAME),
    );
    expect(stored).toBe(TOKEN);
    const documentText = await session!.execute<string>(`return localStorage.getItem('scrivlo-github') ?? ''`);
    expect(documentText).not.toContain(TOKEN);
    expect(JSON.parse(documentText).state).not.toHaveProperty('token');
    if (existsSync('/usr/bin/secret-tool')) {
      expect(execFileSync('secret-tool', ['lookup', 'name', SECRET_NAME], { encoding: 'utf8' })).toBe(TOKEN);
    }
  });

  it('opens the same vault again after a restart, without onboarding', async () => {
    const pid = session!.appPid();
    await session!.close();
    session = undefined;
    if (pid) await waitFor(`the app ${pid} to end`, async () => !isRunning(pid), 10_000);

    session = await openEditor(driver!);
    await waitFor('the vault', async () => (await screen(session!)) === 'main-screen');
    await waitFor('the notes', async () => (await noteTitles(session!)).length === 2);
    expect(await pageHas(session, 'Welcome!')).toBe(false);
    const registry = JSON.parse(await session.execute<string>(`return localStorage.getItem('scrivlo-vaults')`));
    expect(registry.state.vaults).toEqual([{ id: registry.state.activeVaultId, name: 'Field Notes', storageType: 'filesystem', vaultPath: vault }]);
    // The token came back from the keyring into the running app.
    expect(await session.execute(`return window.__scrivloHost.invoke('secrets.get', { name: arguments[0] })`, SECRET_NAME)).toBe(TOKEN);
    await shot(session, 'reopened');
  });
});
