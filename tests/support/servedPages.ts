// The built pages served over loopback HTTP by a child process: `vite preview` of dist/, or the
// desktop host's own `--serve`.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';

export interface ServedPages {
  /** "http://127.0.0.1:<port>" */
  origin: string;
  stop(): void;
}

/** A TCP port nothing listens on right now. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

async function waitForServer(url: string, child: ChildProcess, label: string, output: () => string): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`${label} exited with ${child.exitCode}: ${output()}`);
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 150));
  }
  throw new Error(`${label} did not answer at ${url}`);
}

async function serve(label: string, command: string, args: (port: number) => string[]): Promise<ServedPages> {
  const port = await freePort();
  const child = spawn(command, args(port), { cwd: process.cwd(), stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const origin = `http://127.0.0.1:${port}`;
  const stop = () => {
    if (child.pid && child.exitCode === null) child.kill('SIGTERM');
  };
  try {
    await waitForServer(`${origin}/`, child, label, () => output);
  } catch (error) {
    stop();
    throw error;
  }
  return { origin, stop };
}

/** dist/ as `vite preview` serves it. */
export function serveWithVitePreview(): Promise<ServedPages> {
  // --bypass-lock: other suites may be previewing the same project at the same time.
  return serve('vite preview', process.execPath, (port) => [
    'node_modules/vite/bin/vite.js',
    'preview',
    '--port',
    String(port),
    '--strictPort',
    '--host',
    '127.0.0.1',
    '--bypass-lock',
  ]);
}

/** The bundle embedded in the desktop host, served by `<binary> --serve`. */
export function serveWithHost(binary: string): Promise<ServedPages> {
  return serve(`${binary} --serve`, binary, (port) => ['--serve', '--port', String(port)]);
}
