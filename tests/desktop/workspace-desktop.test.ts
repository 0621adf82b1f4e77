/**
 * The main screen in the real desktop window, driven through WebKitWebDriver: the app started
 * with a file to open, a local folder added as the vault (the host's test-only
 * SCRIVLO_TEST_PICK_FOLDER answers the folder picker), the handed-over file shown in the viewer
 * once the main screen listens, and a note created and typed whose file appears on disk.
 *
 * Needs the built executable with a current bundle and a desktop session:
 *   npx vite build && ninja -C build/host
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/workspace-desktop.test.ts
 */
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS, BINARY, requireDesktop, shutDown, startProfileDriver, waitFor, waitForApp, clickButton, pageHas } from './desktopHarness';
import type { Driver, DriverSession } from './webDriver';

let root: string;
let vault: string;
let handed: string;
let driver: Driver | undefined;
let session: DriverSession | undefined;

/** Types into the element matching `selector` through the driver, as real key presses. */
async function typeInto(selector: string, text: string, clear = false): Promise<void> {
  const base = `http://127.0.0.1:${driver!.port}/session/${session!.id}`;
  const call = async (path: string, body: unknown) => {
    const response = await fetch(base + path, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
    const reply = (await response.json()) as { value: Record<string, string> & { message?: string } };
    if (!response.ok) throw new Error(`WebDriver ${path} failed: ${reply.value?.message}`);
    return reply.value;
  };
  const element = Object.values(await call('/element', { using: 'css selector', value: selector }))[0];
  if (clear) await call(`/element/${element}/clear`, {});
  await call(`/element/${element}/value`, { text });
}

const has = (selector: string) => session!.execute<boolean>(`return !!document.querySelector(arguments[0])`, selector);

async function shot(name: string): Promise<void> {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `workspace-${name}.png`), await session!.screenshot());
}

beforeAll(async () => {
  requireDesktop();
  root = mkdtempSync(join(tmpdir(), 'scrivlo-workspace-'));
  vault = join(root, 'Desk Vault');
  mkdirSync(vault, { recursive: true });
  handed = join(root, 'Downloads', 'handed over.md');
  mkdirSync(join(root, 'Downloads'), { recursive: true });
  writeFileSync(handed, '# Handed over\n\nOpened **from the file manager**.\n');
  ({ driver } = await startProfileDriver(join(root, 'profile'), { SCRIVLO_TEST_PICK_FOLDER: vault }));
});

afterEach(async ({ task }) => {
  if (task.result?.state === 'fail' && session) await shot(`failed-${task.name.slice(0, 30).replace(/\W+/g, '-')}`).catch(() => undefined);
});

afterAll(() => shutDown(session, driver, root));

describe('the main screen in the desktop window', () => {
  it('adds a local folder vault and shows the file the app was started with', async () => {
    session = await driver!.newSession(BINARY, [handed]);
    await waitForApp(session);
    await waitFor('the landing page', () => has('a[href="/editor"]'));
    await session.click('a[href="/editor"]');
    await waitFor('onboarding', () => pageHas(session!, 'Get Started'));
    // The file waits for the main screen: onboarding shows no viewer.
    expect(await has('.attachment-viewer')).toBe(false);
    await clickButton(session!, 'Get Started');
    await clickButton(session!, 'Use a local folder instead');
    await clickButton(session!, 'Open My Notes');
    await waitFor('the main screen', () => has('[data-screen="main-screen"]'), 20_000);

    await waitFor('the handed-over file in the viewer', () => has('.attachment-viewer .attachment-viewer__markdown strong'));
    expect(await session.execute(`return document.querySelector('.attachment-viewer .modal__title').textContent`)).toBe('handed over.md');
    expect(await session.execute(`return document.querySelector('.attachment-viewer__markdown').textContent`)).toContain('Opened from the file manager.');
    expect(await session.execute(`return document.querySelector('.attachment-viewer__path').textContent`)).toBe(handed);
    await shot('handed-over');
    await session.click('.attachment-viewer [data-modal-close]');
    await waitFor('the viewer to close', async () => !(await has('.attachment-viewer')));
    expect(readdirSync(vault)).toContain('.scrivlo');
  });

  it('creates a note, and what is typed reaches the file on disk', async () => {
    await session!.click('button[aria-label="New note"]');
    await waitFor('the new note', () => session!.execute<boolean>(`return document.querySelector('textarea[aria-label="Title"]')?.value === 'Untitled'`));
    await typeInto('textarea[aria-label="Title"]', 'Desk note', true);
    await typeInto('[aria-label="Note body"]', 'Typed in the desktop window.');
    const file = join(vault, 'desk-note.md');
    const text = await waitFor(
      'the note file with the typed text',
      async () => {
        const content = existsSync(file) ? readFileSync(file, 'utf8') : '';
        return content.includes('Typed in the desktop window.') && content;
      },
      15_000,
    );
    expect(text).toContain('# Desk note');
    // Renamed with its title: the file it was created as goes once the new one is written.
    await waitFor('only the renamed note file', async () => {
      const notes = readdirSync(vault).filter((name) => name.endsWith('.md'));
      return notes.length === 1 && notes[0] === 'desk-note.md';
    });
    await waitFor('the saved status', () => session!.execute<boolean>(`return document.querySelector('.save-status')?.textContent === 'Saved'`));
    await shot('typed');
  });
});
