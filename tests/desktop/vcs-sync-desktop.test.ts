/**
 * Git sync in the real desktop window: a vault that is a clone of a bare remote, a note typed
 * and synced with "Sync All"; then another clone pushes a conflicting change, the next sync
 * stops in a merge, the conflict screen resolves it and the remote ends up with the resolution.
 *
 * Needs the built executable with a current bundle and a desktop session:
 *   npx vite build && ninja -C build/host
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/vcs-sync-desktop.test.ts
 */
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS, BINARY, requireDesktop, shutDown, startProfileDriver, waitFor, waitForApp, clickButton, pageHas } from './desktopHarness';
import type { Driver, DriverSession } from './webDriver';

const GIT_ENV = {
  GIT_CONFIG_GLOBAL: '/dev/null',
  GIT_CONFIG_NOSYSTEM: '1',
  GIT_AUTHOR_NAME: 'Desk Author',
  GIT_AUTHOR_EMAIL: 'desk@example.test',
  GIT_COMMITTER_NAME: 'Desk Author',
  GIT_COMMITTER_EMAIL: 'desk@example.test',
};

let root: string;
let remote: string;
let vault: string;
let other: string;
let driver: Driver | undefined;
let session: DriverSession | undefined;

const git = (dir: string, ...args: string[]) =>
  execFileSync('git', args, { cwd: dir, env: { ...process.env, ...GIT_ENV }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

const has = (selector: string) => session!.execute<boolean>(`return !!document.querySelector(arguments[0])`, selector);
const bodyHas = (text: string) => pageHas(session!, text);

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

/** Waits for the remote; a timeout tells what the panel showed, since a sync reports there. */
async function waitForRemote(what: string, probe: () => string | false): Promise<string> {
  try {
    return await waitFor(what, async () => probe(), 30_000);
  } catch (error) {
    const panel = await session!.execute<string>(`return document.querySelector('.sync-panel')?.textContent ?? 'no sync panel'`).catch(() => 'unreadable');
    throw new Error(`${(error as Error).message}. The sync panel read: ${panel}. Remote: ${git(remote, 'log', '--oneline', '-3', 'main').trim()}`);
  }
}

async function shot(name: string): Promise<void> {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `vcs-${name}.png`), await session!.screenshot());
}

beforeAll(async () => {
  requireDesktop();
  root = mkdtempSync(join(tmpdir(), 'scrivlo-vcs-'));
  remote = join(root, 'remote.git');
  vault = join(root, 'Synced Vault');
  other = join(root, 'other');
  const seed = join(root, 'seed');
  git(root, 'init', '-q', '--bare', '-b', 'main', remote);
  git(root, 'init', '-q', '-b', 'main', seed);
  writeFileSync(join(seed, 'Shared.md'), '# Shared\n\nThe plan is set.\n\nMore text.\n');
  git(seed, 'add', '-A');
  git(seed, 'commit', '-q', '-m', 'Initial');
  git(seed, 'remote', 'add', 'origin', remote);
  git(seed, 'push', '-q', '-u', 'origin', 'main');
  git(root, 'clone', '-q', remote, vault);
  git(root, 'clone', '-q', remote, other);
  ({ driver } = await startProfileDriver(join(root, 'profile'), { ...GIT_ENV, SCRIVLO_TEST_PICK_FOLDER: vault }));
});

afterEach(async ({ task }) => {
  if (task.result?.state === 'fail' && session) await shot(`failed-${task.name.slice(0, 30).replace(/\W+/g, '-')}`).catch(() => undefined);
});

afterAll(() => shutDown(session, driver, root));

describe('git sync in the desktop window', () => {
  it('commits and pushes a typed note with Sync All', async () => {
    session = await driver!.newSession(BINARY);
    await waitForApp(session);
    await waitFor('the landing page', () => has('a[href="/editor"]'));
    await session.click('a[href="/editor"]');
    await waitFor('onboarding', () => bodyHas('Get Started'));
    await clickButton(session!, 'Get Started');
    await clickButton(session!, 'Use a local folder instead');
    await clickButton(session!, 'Open My Notes');
    await waitFor('the main screen', () => has('[data-screen="main-screen"]'), 20_000);

    await session.click('button[aria-label="New note"]');
    await waitFor('the new note', () => session!.execute<boolean>(`return document.querySelector('textarea[aria-label="Title"]')?.value === 'Untitled'`));
    await typeInto('textarea[aria-label="Title"]', 'Desk note', true);
    await typeInto('[aria-label="Note body"]', 'Typed before the sync.');
    await waitFor('the note on disk', async () => {
      try {
        return readFileSync(join(vault, 'desk-note.md'), 'utf8').includes('Typed before the sync.');
      } catch {
        return false;
      }
    });

    await waitFor('the status indicator', () => has('.sync-indicator'));
    await session.click('.sync-indicator');
    await waitFor('the changed files in the panel', () => session!.execute<boolean>(`return !!document.querySelector('.sync-panel .sync-panel__files')`));
    expect(await session.execute(`return document.querySelector('.sync-panel__header').textContent`)).toBe('Git Sync');
    await shot('panel-changes');

    await clickButton(session!, 'Sync All', '.sync-panel');
    const pushed = await waitForRemote('the commit in the remote', () => {
      try {
        return git(remote, 'show', 'main:desk-note.md');
      } catch {
        return false;
      }
    });
    expect(pushed).toContain('Typed before the sync.');
    expect(git(remote, 'log', '-1', '--format=%s', 'main').trim()).toMatch(/^Update \d+ files?$/);
    await waitFor('the synced status', () => session!.execute<boolean>(`return document.querySelector('.sync-indicator')?.dataset.status === 'synced'`));
    expect(await bodyHas('Up to date')).toBe(true);
    await shot('panel-synced');
  });

  it('resolves a conflicting pull on the conflict screen; the remote holds the resolution', async () => {
    git(other, 'pull', '-q', '--no-rebase');
    writeFileSync(join(other, 'Shared.md'), '# Shared\n\nThe plan changed on the laptop.\n\nMore text.\n');
    git(other, 'commit', '-q', '-am', 'Laptop edit');
    git(other, 'push', '-q');
    writeFileSync(join(vault, 'Shared.md'), '# Shared\n\nThe plan changed on the desk.\n\nMore text.\n');

    // Reopening the panel reads the working copy again.
    await session!.click('.sync-indicator');
    await session!.click('.sync-indicator');
    await waitFor('the edited file in the panel', () => bodyHas('Shared.md'));
    await clickButton(session!, 'Sync All', '.sync-panel');

    await waitFor('the conflict screen', () => has('[data-screen="conflicts"] .conflict-section'), 30_000);
    expect(await session!.execute(`return document.querySelector('.conflict-side--ours pre').textContent`)).toBe('The plan changed on the desk.');
    expect(await session!.execute(`return document.querySelector('.conflict-side--theirs pre').textContent`)).toBe('The plan changed on the laptop.');
    await shot('conflict-screen');

    await clickButton(session!, 'Keep Both', '[data-screen="conflicts"]');
    await waitFor('the section resolved', () => bodyHas('Resolved: Keep both'));
    await shot('conflict-resolved');
    await clickButton(session!, 'Apply All & Commit', '[data-screen="conflicts"]');
    await waitFor('the conflict screen to close', async () => !(await has('[data-screen="conflicts"]')), 20_000);
    await waitFor('the success toast', () => bodyHas('All conflicts resolved'));

    await clickButton(session!, 'Push', '.sync-panel');
    const resolved = '# Shared\n\nThe plan changed on the desk.\nThe plan changed on the laptop.\n\nMore text.\n';
    await waitForRemote('the resolution in the remote', () => git(remote, 'show', 'main:Shared.md') === resolved && resolved);
    expect(git(remote, 'log', '-1', '--format=%P', 'main').trim().split(' ')).toHaveLength(2);
    await shot('after-push');
  });
});
