/**
 * A minimal W3C WebDriver client for WebKitWebDriver, over plain fetch.
 *
 * `startDriver()` runs `WebKitWebDriver` on a free loopback port with the given environment (the
 * app it launches inherits it); `driver.newSession()` starts the desktop app with `--automation`
 * and returns a session that can run scripts in the window's page and take screenshots.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { freePort } from '../support/servedPages';

export const WEBDRIVER_BINARY = process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver';

export interface DriverSession {
  id: string;
  /** Runs `script` as a function body in the page; a returned promise is awaited. */
  execute<T = unknown>(script: string, ...args: unknown[]): Promise<T>;
  /** Clicks the first element matching a CSS selector, as the user would (a real user gesture). */
  click(selector: string): Promise<void>;
  /** PNG bytes of the window's viewport. */
  screenshot(): Promise<Buffer>;
  /** PID of the app process the driver launched for this session. */
  appPid(): number | undefined;
  close(): Promise<void>;
}

export interface Driver {
  port: number;
  process: ChildProcess;
  newSession(binary: string, args?: string[]): Promise<DriverSession>;
  stop(): Promise<void>;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Children of a process, read from /proc (the driver launches the app directly). */
function childPids(parent: number): number[] {
  const children: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // "pid (comm) state ppid ...": comm may hold spaces, so split after the last ")".
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === parent) children.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return children;
}

function processName(pid: number): string {
  try {
    return `${readFileSync(`/proc/${pid}/comm`, 'utf8').trim()} ${pid}`;
  } catch {
    return `${pid} (ended)`;
  }
}

export function isRunning(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

export async function startDriver(env: NodeJS.ProcessEnv): Promise<Driver> {
  const port = await freePort();
  const child = spawn(WEBDRIVER_BINARY, [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const spawnError = new Promise<never>((_, reject) => child.once('error', reject));
  const base = `http://127.0.0.1:${port}`;

  const request = async <T>(method: string, path: string, body?: unknown): Promise<T> => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) {
      throw new Error(`WebDriver ${method} ${path} failed: ${reply.value?.error}: ${reply.value?.message}`);
    }
    return reply.value;
  };

  const deadline = Date.now() + 15_000;
  for (;;) {
    try {
      await Promise.race([request('GET', '/status'), spawnError]);
      break;
    } catch (error) {
      if (child.exitCode !== null || Date.now() > deadline || (error as NodeJS.ErrnoException).code === 'ENOENT') {
        child.kill();
        throw new Error(`${WEBDRIVER_BINARY} did not start: ${(error as Error).message}`);
      }
      await sleep(100);
    }
  }

  const driverPid = child.pid!;
  return {
    port,
    process: child,
    async newSession(binary, args = []) {
      const before = new Set(childPids(driverPid));
      const created = await request<{ sessionId: string }>('POST', '/session', {
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } },
        },
      });
      const id = created.sessionId;
      const pid = childPids(driverPid).find((candidate) => !before.has(candidate));
      let closed = false;
      // A lost session says little by itself: whether the app is still there tells a crash or an
      // exit of the app from a page the driver lost while the app lived on.
      const command = async <T>(method: string, path: string, body?: unknown): Promise<T> => {
        try {
          return await request<T>(method, path, body);
        } catch (error) {
          if (pid && error instanceof Error && error.message.includes('invalid session id')) {
            const children = childPids(pid).map(processName);
            error.message += isRunning(pid)
              ? ` [the app (process ${pid}) is still running; its child processes: ${children.join(', ') || 'none'}]`
              : ` [the app (process ${pid}) has ended]`;
          }
          throw error;
        }
      };
      return {
        id,
        async execute<T>(script: string, ...scriptArgs: unknown[]) {
          return command<T>('POST', `/session/${id}/execute/sync`, { script, args: scriptArgs });
        },
        async click(selector: string) {
          const element = await command<Record<string, string>>('POST', `/session/${id}/element`, {
            using: 'css selector',
            value: selector,
          });
          const elementId = Object.values(element)[0];
          await command('POST', `/session/${id}/element/${elementId}/click`, {});
        },
        async screenshot() {
          return Buffer.from(await command<string>('GET', `/session/${id}/screenshot`), 'base64');
        },
        appPid: () => pid,
        async close() {
          if (closed) return;
          closed = true;
          await request('DELETE', `/session/${id}`).catch(() => undefined);
        },
      };
    },
    async stop() {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await Promise.race([new Promise((resolve) => child.once('exit', resolve)), sleep(3000)]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
    },
  };
}
