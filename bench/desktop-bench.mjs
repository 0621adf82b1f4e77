// Measures the desktop host; run through bench/desktop.sh.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const binary = resolve(process.argv[2]);
const startupRuns = Number(process.env.STARTUP_RUNS ?? 7);
const calls = Number(process.env.CALLS ?? 500);
const batch = Number(process.env.BATCH ?? 10);

const root = mkdtempSync(join(tmpdir(), 'scrivlo-bench-'));
const env = {
  ...process.env,
  XDG_DATA_HOME: join(root, 'data'),
  XDG_CACHE_HOME: join(root, 'cache'),
  XDG_CONFIG_HOME: join(root, 'config'),
};

const median = (values) => quantile(values, 0.5);
function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const ms = (value) => `${value.toFixed(value < 10 ? 2 : 0)} ms`;

/** One start: exec → first page load finished → first frame painted, from the app's own report. */
function startOnce() {
  return new Promise((resolveRun, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(binary, [], { env: { ...env, SCRIVLO_BENCH_STARTUP: '1' }, stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000);
    child.stdout.on('data', (chunk) => (out += chunk));
    child.on('exit', () => {
      clearTimeout(timer);
      const match = /load-finished=(\d+) first-frame=(\d+)/.exec(out);
      if (!match) return reject(new Error(`no start-up report from ${binary}: ${out}`));
      resolveRun({
        loaded: Number(BigInt(match[1]) - started) / 1e6,
        painted: Number(BigInt(match[2]) - started) / 1e6,
      });
    });
  });
}

async function freePort() {
  return new Promise((resolvePort) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** Bridge round trips measured inside the page, through a WebKitWebDriver session. */
async function bridgeRoundTrips() {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${reply.value?.message}`);
    return reply.value;
  };
  try {
    for (let i = 0; ; i++) {
      try {
        await call('GET', '/status');
        break;
      } catch (error) {
        if (i > 150) throw error;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    const { sessionId } = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    });
    const execute = (script, ...args) => call('POST', `/session/${sessionId}/execute/sync`, { script, args });
    for (let i = 0; !(await execute("return document.readyState === 'complete' && !!window.__scrivloHost")); i++) {
      if (i > 150) throw new Error('the page did not load');
      await new Promise((r) => setTimeout(r, 100));
    }
    const file = join(root, 'note.md');
    writeFileSync(file, '# A note\n\n' + 'Some text of a typical note. '.repeat(60));
    // WebKit coarsens performance.now() (to 1 ms outside cross-origin isolation), finer than
    // one round trip: each sample is the mean of a batch of sequential calls.
    const resolution = await execute(
      `let step = Infinity;
       for (let i = 0, last = performance.now(); i < 200000; i++) {
         const now = performance.now();
         if (now > last) { step = Math.min(step, now - last); last = now; }
       }
       return step;`,
    );
    const sample = (method, params) =>
      execute(
        `const [method, params, samples, batch] = arguments;
         const host = window.__scrivloHost;
         for (let i = 0; i < 50; i++) await host.invoke(method, params);
         const times = [];
         for (let s = 0; s < samples; s++) {
           const start = performance.now();
           for (let i = 0; i < batch; i++) await host.invoke(method, params);
           times.push((performance.now() - start) / batch);
         }
         return times;`,
        method,
        params,
        calls,
        batch,
      );
    const readFile = await sample('fs.readTextFile', { path: file });
    const appInfo = await sample('app.info', {});
    await call('DELETE', `/session/${sessionId}`).catch(() => undefined);
    return { readFile, appInfo, resolution };
  } finally {
    driver.kill('SIGTERM');
  }
}

try {
  console.log(`Scrivlo desktop host benchmark (${binary})`);
  console.log(`executable size: ${(statSync(binary).size / 1024 / 1024).toFixed(2)} MiB (${statSync(binary).size} bytes)`);

  await startOnce(); // warms the disk cache and WebKit's own caches; not counted
  const runs = [];
  for (let i = 0; i < startupRuns; i++) runs.push(await startOnce());
  const painted = runs.map((r) => r.painted);
  const loaded = runs.map((r) => r.loaded);
  console.log(
    `start to first paint (${startupRuns} runs): median ${ms(median(painted))}, ` +
      `min ${ms(Math.min(...painted))}, max ${ms(Math.max(...painted))}`,
  );
  console.log(`start to load finished: median ${ms(median(loaded))}`);

  const { readFile, appInfo, resolution } = await bridgeRoundTrips();
  const what = `${calls} samples of ${batch} sequential calls; page timer step ${resolution} ms`;
  console.log(
    `bridge fs.readTextFile round trip (1.7 KB note): p50 ${ms(quantile(readFile, 0.5))}, p95 ${ms(quantile(readFile, 0.95))} (${what})`,
  );
  console.log(`bridge app.info round trip: p50 ${ms(quantile(appInfo, 0.5))}, p95 ${ms(quantile(appInfo, 0.95))}`);
  console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`);
} finally {
  rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
