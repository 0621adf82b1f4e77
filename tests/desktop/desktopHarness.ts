/**
 * Shared pieces of the desktop end-to-end tests: where the executable is, the checks that the
 * session can run it, calling the page bridge from inside the window, waiting, and a private
 * profile (data, cache and config directories with a stand-in "system browser").
 */
import { accessSync, chmodSync, constants, mkdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { isRunning, startDriver, type Driver, type DriverSession } from './webDriver';

export const BINARY = resolve(process.env.SCRIVLO_BINARY ?? 'build/host/gtk/scrivlo');
export const ARTIFACTS = resolve('test-artifacts/desktop');

export type Reply<T> = { ok: T } | { error: string };

export function isExecutable(path: string): boolean {
  try {
    accessSync(path, constants.X_OK);
    return statSync(path).size > 0;
  } catch {
    return false;
  }
}

export function requireDesktop() {
  if (!isExecutable(BINARY)) {
    throw new Error(
      `The desktop executable ${BINARY} is missing or not executable. Build it first: ` +
        'cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build/host',
    );
  }
  if (!process.env.DISPLAY || !process.env.DBUS_SESSION_BUS_ADDRESS) {
    throw new Error('The desktop tests need a display, a session bus and a keyring: run them through scripts/desktop-session.sh');
  }
}

/** Calls the page bridge from inside the window; a rejection comes back as `{ error }`. */
export async function invoke<T>(session: DriverSession, method: string, params: unknown): Promise<Reply<T>> {
  return session.execute<Reply<T>>(
    `return window.__scrivloHost.invoke(arguments[0], arguments[1]).then(
       (ok) => ({ ok }),
       (error) => ({ error: error instanceof Error ? error.message : 'not an Error: ' + String(error) }))`,
    method,
    params,
  );
}

export async function ok<T>(session: DriverSession, method: string, params: unknown): Promise<T> {
  const reply = await invoke<T>(session, method, params);
  if ('error' in reply) throw new Error(`${method} failed: ${reply.error}`);
  return reply.ok;
}

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined | false>, timeoutMs = 15_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/**
 * Clicks the element that `mark` marks with data-test-target="1" (the script returns whether it
 * found one), once the screen shows it: screens change after animations and asynchronous steps.
 */
export async function clickMarked(session: DriverSession, what: string, mark: string, ...args: unknown[]): Promise<void> {
  await waitFor(what, () => session.execute<boolean>(mark, ...args));
  await session.click('[data-test-target="1"]');
  await session.execute(`document.querySelector('[data-test-target="1"]')?.removeAttribute('data-test-target')`);
}

/** Whether the page's text holds `text`; false between two documents, when there is no body yet. */
export function pageHas(session: DriverSession, text: string): Promise<boolean> {
  return session.execute<boolean>(`return !!document.body?.textContent.includes(arguments[0])`, text);
}

/** Clicks the first enabled button whose text starts with `text` (inside `scope`). */
export function clickButton(session: DriverSession, text: string, scope = 'body'): Promise<void> {
  return clickMarked(
    session,
    `an enabled button "${text}" in ${scope}`,
    `const b = Array.from(document.querySelectorAll(arguments[1] + ' button')).find((el) => !el.disabled && el.textContent.trim().startsWith(arguments[0]));
     b?.setAttribute('data-test-target', '1');
     return !!b;`,
    text,
    scope,
  );
}

export async function waitForApp(session: DriverSession) {
  await waitFor('the start page and its bridge', () =>
    session.execute<boolean>(`return document.readyState === 'complete' && !!window.__scrivloHost`),
  );
}

export async function waitForExit(pid: number, timeoutMs: number) {
  await waitFor(`process ${pid} to end`, async () => !isRunning(pid), timeoutMs);
}

/** A private profile: data, cache and config directories, and a stand-in "system browser". */
export function makeProfile(root: string) {
  const dirs = { data: join(root, 'data'), cache: join(root, 'cache'), config: join(root, 'config') };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true });
  const opened = join(root, 'opened-uris.txt');
  const opener = join(root, 'record-uri.sh');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(opener, 0o755);
  mkdirSync(join(dirs.data, 'applications'), { recursive: true });
  writeFileSync(
    join(dirs.data, 'applications', 'scrivlo-test-opener.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Scrivlo test opener',
      `Exec=${opener} %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(dirs.config, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/http=scrivlo-test-opener.desktop',
      'x-scheme-handler/https=scrivlo-test-opener.desktop',
      'x-scheme-handler/mailto=scrivlo-test-opener.desktop',
      '',
    ].join('\n'),
  );
  return { dirs, opened };
}

/**
 * Removes a test's temporary folder. The window's web process can still be writing its caches
 * for a moment after the session ends; a folder left behind in the temporary directory is not a
 * fault of the app, so it is reported and not thrown.
 */
export function removeTemporary(root: string | undefined) {
  if (!root) return;
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 300 });
  } catch (error) {
    console.warn(`Could not remove ${root}: ${(error as Error).message}`);
  }
}

export const GITHUB_TOKEN_SECRET = 'scrivlo-github.token';

/** WebKitWebDriver for the app with a private profile in `root`, plus `env` for the app. */
export async function startProfileDriver(root: string, env: NodeJS.ProcessEnv = {}) {
  const profile = makeProfile(root);
  const driver = await startDriver({
    ...process.env,
    XDG_DATA_HOME: profile.dirs.data,
    XDG_CACHE_HOME: profile.dirs.cache,
    XDG_CONFIG_HOME: profile.dirs.config,
    ...env,
  });
  return { driver, profile };
}

/**
 * Ends a test's window: closes the session, waits for the app to go (its page process may still
 * write into the profile until then), stops the driver and removes the temporary folder.
 */
export async function shutDown(session: DriverSession | undefined, driver: Driver | undefined, root: string | undefined) {
  try {
    const pid = session?.appPid();
    // The keyring serves the whole desktop session: a token left there would sign the next
    // test's window in to GitHub.
    if (session) await invoke(session, 'secrets.delete', { name: GITHUB_TOKEN_SECRET }).catch(() => undefined);
    await session?.close();
    if (pid) await waitForExit(pid, 10_000).catch(() => undefined);
  } finally {
    await driver?.stop();
    removeTemporary(root);
  }
}
