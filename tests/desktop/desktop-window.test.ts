/**
 * The real desktop window, driven through WebKitWebDriver: the embedded bundle in the app://
 * origin, the page bridge and the native services behind it (files, folder picker, git, keyring,
 * watcher, open-file), the origin rules, and the close handshake.
 *
 * Needs the built executable (build/host/gtk/scrivlo, or SCRIVLO_BINARY) and a desktop session:
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop
 */
import { execFile, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS, BINARY, invoke, isExecutable, ok, requireDesktop, shutDown, startProfileDriver, waitFor, waitForApp, waitForExit } from './desktopHarness';
import { pngHasDetail, pngSize } from './png';
import { isRunning, type Driver, type DriverSession } from './webDriver';

describe('desktop window', () => {
  let root: string;
  let vault: string;
  let handedOver: string;
  let openedUris: string;
  let driver: Driver | undefined;
  let session: DriverSession;

  beforeAll(async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-desktop-'));
    vault = join(root, 'My Vault');
    mkdirSync(join(vault, '.scrivlo'), { recursive: true });
    writeFileSync(join(vault, '.scrivlo', 'vault.json'), JSON.stringify({ name: 'My Vault', version: 1 }));
    handedOver = join(root, 'handed over.pdf');
    writeFileSync(handedOver, '%PDF-1.4\n');
    let profile;
    ({ driver, profile } = await startProfileDriver(root, { SCRIVLO_TEST_PICK_FOLDER: vault }));
    openedUris = profile.opened;
    session = await driver.newSession(BINARY, [handedOver]);
    await waitForApp(session);
  });

  afterAll(() => shutDown(session, driver, root));

  it('shows the landing page of the embedded bundle in a secure app:// origin', async () => {
    // The landing page renders its route after the first load.
    await waitFor('the landing page', () =>
      session.execute<boolean>(
        `return [...document.querySelectorAll('a, button')].some((el) => el.textContent.includes('Open Editor'))`,
      ),
    );
    // Entrance animations settle, then two frames so the last state is painted.
    await session.execute(`
      await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => undefined)));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
    const shot = await session.screenshot();
    mkdirSync(ARTIFACTS, { recursive: true });
    writeFileSync(join(ARTIFACTS, 'landing.png'), shot);
    // The window's default size, and a painted page rather than a blank surface.
    expect(pngSize(shot)).toEqual({ width: 1200, height: 800 });
    expect(pngHasDetail(shot)).toBe(true);

    const page = await session.execute<{
      origin: string;
      secure: boolean;
      digest: number;
      editor: [string | null, boolean];
      settings: [string | null, boolean];
      module: string;
    }>(`
      const fetched = async (path) => {
        const response = await fetch(path);
        const text = await response.text();
        return [response.headers.get('content-type'), text.includes('<div id="root">')];
      };
      const script = document.querySelector('script[type="module"][src]');
      return {
        origin: location.origin,
        secure: isSecureContext,
        digest: (await crypto.subtle.digest('SHA-256', new TextEncoder().encode('scrivlo'))).byteLength,
        editor: await fetched('/editor'),
        settings: await fetched('/settings/ai'),
        module: await import(script.src).then(() => 'loaded', (error) => String(error)),
      };`);
    expect(page).toEqual({
      origin: 'app://scrivlo',
      secure: true,
      digest: 32,
      editor: [expect.stringMatching(/^text\/html/), true],
      settings: [expect.stringMatching(/^text\/html/), true],
      module: 'loaded',
    });

  });

  it('reads and writes a vault through the file-system service once the user picked it', async () => {
    const vaultJson = join(vault, '.scrivlo', 'vault.json');
    expect(await invoke(session, 'fs.exists', { path: vaultJson })).toEqual({
      error: expect.stringContaining('is not inside a vault folder opened in Scrivlo'),
    });
    expect(await ok(session, 'dialog.open', { directory: true, multiple: false, title: 'Choose vault location' })).toBe(vault);
    expect(await ok(session, 'fs.exists', { path: vaultJson })).toBe(true);
    expect(JSON.parse(await ok<string>(session, 'fs.readTextFile', { path: vaultJson }))).toEqual({
      name: 'My Vault',
      version: 1,
    });

    const note = join(vault, 'Ideas', 'Ünïcode — note.md');
    await ok(session, 'fs.mkdir', { path: join(vault, 'Ideas'), recursive: true });
    await ok(session, 'fs.writeTextFile', { path: note, contents: '# Ideas\n\n- first ✓\n' });
    expect(readFileSync(note, 'utf8')).toBe('# Ideas\n\n- first ✓\n');
    await ok(session, 'fs.writeFile', { path: join(vault, 'Ideas', 'pixel.bin'), data: Buffer.from([0, 255, 10, 13]).toString('base64') });
    expect([...readFileSync(join(vault, 'Ideas', 'pixel.bin'))]).toEqual([0, 255, 10, 13]);

    const entries = await ok<{ name: string; isDirectory: boolean }[]>(session, 'fs.readDir', { path: vault });
    expect(entries.map((e) => [e.name, e.isDirectory]).sort()).toEqual([
      ['.scrivlo', true],
      ['Ideas', true],
    ]);
    const stat = await ok<{ size: number; isFile: boolean }>(session, 'fs.stat', { path: note });
    expect(stat).toMatchObject({ size: Buffer.byteLength('# Ideas\n\n- first ✓\n'), isFile: true });

    await ok(session, 'fs.rename', { from: note, to: join(vault, 'Ideas', 'Renamed.md') });
    expect(existsSync(join(vault, 'Ideas', 'Renamed.md'))).toBe(true);
    await ok(session, 'fs.remove', { path: join(vault, 'Ideas'), recursive: true });
    expect(existsSync(join(vault, 'Ideas'))).toBe(false);

    const missing = await invoke(session, 'fs.readTextFile', { path: join(vault, 'missing.md') });
    expect(missing).toEqual({ error: expect.stringContaining('missing.md') });
  });

  it('answers the folder picker with the chosen folder', async () => {
    const picked = await ok(session, 'dialog.open', { directory: true, multiple: false, title: 'Choose vault location' });
    expect(picked).toBe(vault);
  });

  it('runs git and refuses every other program', async () => {
    const version = await ok<{ code: number; stdout: string }>(session, 'process.run', {
      program: 'git',
      args: ['--version'],
      cwd: vault,
    });
    expect(version.code).toBe(0);
    expect(version.stdout).toMatch(/^git version \d/);
    // A git command that fails is a result, not a refusal.
    const status = await ok<{ code: number; stderr: string }>(session, 'process.run', {
      program: 'git',
      args: ['status'],
      cwd: vault,
    });
    expect(status.code).not.toBe(0);
    expect(status.stderr).toMatch(/not a git repository/);

    const refused = await invoke(session, 'process.run', { program: 'ls', args: ['-la'], cwd: vault });
    expect(refused).toEqual({ error: expect.stringMatching(/not allowed/i) });
  });

  it('keeps secrets in the system keyring', async () => {
    const name = `github-token-${process.pid}`;
    expect(await ok(session, 'secrets.get', { name })).toBeNull();
    await ok(session, 'secrets.set', { name, value: 'ghp_secret ✓' });
    expect(await ok(session, 'secrets.get', { name })).toBe('ghp_secret ✓');
    await ok(session, 'secrets.set', { name, value: 'replaced' });
    expect(await ok(session, 'secrets.get', { name })).toBe('replaced');
    await ok(session, 'secrets.delete', { name });
    expect(await ok(session, 'secrets.get', { name })).toBeNull();
  });

  it('reports outside changes to a watched folder as fs-watch events', async () => {
    await session.execute(`
      window.__watchEvents = [];
      window.__stopWatchEvents = window.__scrivloHost.on('fs-watch', (event) => window.__watchEvents.push(event));`);
    const watchId = await ok<number>(session, 'fs.watch', { path: vault, recursive: true, delayMs: 100 });
    try {
      const outside = join(vault, 'Written outside.md');
      writeFileSync(outside, 'changed by another program\n');
      const events = await waitFor('an fs-watch event', async () => {
        const seen = await session.execute<{ watchId: number; kind: string; paths: string[] }[]>('return window.__watchEvents');
        return seen.some((event) => event.paths.includes(outside)) && seen;
      });
      expect(events).toContainEqual({ watchId, kind: expect.stringMatching(/^(create|modify)$/), paths: expect.arrayContaining([outside]) });
    } finally {
      await ok(session, 'fs.unwatch', { watchId });
      await session.execute('window.__stopWatchEvents()');
    }
  });

  it('hands files given on the command line to the first open-file listener', async () => {
    const payload = await session.execute(`
      return new Promise((resolve) => {
        const stop = window.__scrivloHost.on('open-file', (payload) => { stop(); resolve(payload); });
      });`);
    expect(payload).toEqual({ paths: [handedOver] });
  });

  it('gives the bridge only to the top-level page of the app, and loads no foreign frame', async () => {
    const result = await session.execute<{ blank: string; data: unknown; forged: string }>(`
      const frame = (src) => {
        const iframe = document.createElement('iframe');
        iframe.src = src;
        document.body.appendChild(iframe);
        return iframe;
      };
      const blank = frame('about:blank');
      await new Promise((resolve) => setTimeout(resolve, 200));
      // A frame of another origin would report what it can reach, including a request of its
      // own straight to the native message handler; it must never run at all.
      const reported = new Promise((resolve) => {
        window.addEventListener('message', (e) => resolve(e.data), { once: true });
        setTimeout(() => resolve('never ran'), 1500);
      });
      const html = '<script>' +
        'const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.host;' +
        'const attempt = channel ? channel.postMessage(JSON.stringify({ id: 1, method: "fs.exists", params: { path: "/" } }))' +
        '  .then(() => "answered", (e) => "refused: " + e.message) : Promise.resolve("no handler");' +
        'attempt.then((attempt) => parent.postMessage({ host: typeof window.__scrivloHost, attempt }, "*"));' +
        '</' + 'script>';
      const foreign = frame('data:text/html,' + encodeURIComponent(html));
      const data = await reported;
      foreign.remove();
      blank.remove();
      const forged = await window.webkit.messageHandlers.host
        .postMessage(JSON.stringify({ id: 2, method: 'fs.exists', params: { path: '/' } }))
        .then(() => 'answered', (e) => 'refused: ' + e.message);
      return { blank: typeof blank.contentWindow?.__scrivloHost, data, forged };`);
    expect(result.blank).toBe('undefined');
    expect(result.data).toBe('never ran');
    expect(result.forged).toMatch(/^refused: .*only available to Scrivlo's own pages/);
  });

  it.each([
    ['a link', 'https://example.com/docs?from=scrivlo', ''],
    ['a link to a new window', 'https://example.com/new-window', '_blank'],
    ['a mail link', 'mailto:someone@example.com', ''],
  ])('opens %s in the system handler and keeps the window on the app', async (_, href, target) => {
    await session.execute(
      `const a = document.createElement('a');
       a.id = 'external-link';
       a.href = arguments[0];
       if (arguments[1]) a.target = arguments[1];
       a.textContent = 'external link';
       a.style.cssText = 'position:fixed;top:10px;left:10px;z-index:99999;padding:8px;background:#fff';
       document.body.appendChild(a);`,
      href,
      target,
    );
    try {
      await session.click('#external-link');
    } finally {
      await session.execute(`document.getElementById('external-link')?.remove()`);
    }
    const opened = await waitFor(`the system handler to receive ${href}`, async () =>
      existsSync(openedUris) && readFileSync(openedUris, 'utf8').split('\n').includes(href),
    );
    expect(opened).toBe(true);
    expect(await session.execute('return location.origin')).toBe('app://scrivlo');
  });
});

describe('closing the desktop window', () => {
  let root: string;
  let driver: Driver | undefined;

  beforeAll(async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-close-'));
    ({ driver } = await startProfileDriver(root, { SCRIVLO_TEST_PICK_FOLDER: root }));
  });

  afterAll(() => shutDown(undefined, driver, root));

  it('lets the page finish its pending saves before the window goes away', async () => {
    const session = await driver!.newSession(BINARY);
    const pid = session.appPid();
    expect(pid).toBeDefined();
    try {
      await waitForApp(session);
      await ok(session, 'dialog.open', { directory: true, multiple: false, title: 'Choose vault location' });
      const saved = join(root, 'flushed.md');
      await session.execute(
        `window.__scrivloHost.setCloseHandler(async () => {
           await new Promise((resolve) => setTimeout(resolve, 300));
           await window.__scrivloHost.invoke('fs.writeTextFile', { path: arguments[0], contents: 'saved at close' });
         });`,
        saved,
      );
      // Stopping the app takes the same path as the window's close button.
      process.kill(pid!, 'SIGTERM');
      await waitForExit(pid!, 10_000);
      expect(readFileSync(saved, 'utf8')).toBe('saved at close');
    } finally {
      await session.close();
    }
  });

  it('closes anyway when the close handler never settles', async () => {
    const session = await driver!.newSession(BINARY);
    const pid = session.appPid()!;
    try {
      await waitForApp(session);
      // Kept reachable: WebKit reports an unreachable promise as failed instead of waiting.
      await session.execute(`
        window.__neverSettles = new Promise(() => {});
        window.__scrivloHost.setCloseHandler(() => window.__neverSettles);`);
      process.kill(pid, 'SIGTERM');
      await new Promise((r) => setTimeout(r, 1000));
      expect(isRunning(pid)).toBe(true);
      await waitForExit(pid, 10_000);
    } finally {
      await session.close();
    }
  });

  it('ends the app when the automation session ends', async () => {
    const session = await driver!.newSession(BINARY);
    const pid = session.appPid()!;
    await waitForApp(session);
    await session.close();
    await waitForExit(pid, 10_000);
  });
});

describe('desktop window without a reachable keyring', () => {
  let root: string;
  let driver: Driver | undefined;
  let session: DriverSession | undefined;

  afterAll(() => shutDown(session, driver, root));

  it('answers secret requests with a clear error and stores nothing elsewhere', async () => {
    requireDesktop();
    root = mkdtempSync(join(tmpdir(), 'scrivlo-nokeyring-'));
    ({ driver } = await startProfileDriver(root, {
      // A session bus that is not there: no Secret Service can be reached.
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(root, 'no-bus')}`,
    }));
    session = await driver.newSession(BINARY);
    await waitForApp(session);
    const unavailable = { error: expect.stringMatching(/^The system keyring is not available: \S/) };
    expect(await invoke(session, 'secrets.set', { name: 'ai-key', value: 'sk-never-stored' })).toEqual(unavailable);
    expect(await invoke(session, 'secrets.get', { name: 'ai-key' })).toEqual(unavailable);
    expect(await invoke(session, 'secrets.delete', { name: 'ai-key' })).toEqual(unavailable);
    // No plain-text fallback anywhere in the app's profile.
    const search = spawnSync('grep', ['-rl', 'sk-never-stored', root], { encoding: 'utf8' });
    expect({ status: search.status, files: search.stdout }).toEqual({ status: 1, files: '' });
  });
});

describe('scrivlo command line', () => {
  const run = promisify(execFile);

  beforeAll(() => {
    if (!isExecutable(BINARY)) requireDesktop();
  });

  it('prints its version', async () => {
    const { stdout } = await run(BINARY, ['--version']);
    expect(stdout).toBe('Scrivlo 0.0.186\n');
  });

  it('refuses an unknown option with the usage', async () => {
    await expect(run(BINARY, ['--bogus'])).rejects.toMatchObject({ code: 2, stderr: expect.stringContaining('Unknown option --bogus') });
  });

  it('serves the bundle on loopback with --serve', async () => {
    const server = spawn(BINARY, ['--serve', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const base = await new Promise<string>((resolveBase, reject) => {
        let out = '';
        server.stdout!.on('data', (chunk: Buffer) => {
          out += chunk.toString();
          const match = /Scrivlo is serving at (http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(out);
          if (match) resolveBase(match[1]);
        });
        server.once('exit', (code) => reject(new Error(`--serve exited with ${code}: ${out}`)));
      });
      const response = await fetch(`${base}settings/ai`);
      expect(response.status).toBe(200);
      expect(response.headers.get('content-type')).toMatch(/^text\/html/);
      expect(await response.text()).toContain('<div id="root">');
    } finally {
      server.kill('SIGTERM');
    }
  });
});
