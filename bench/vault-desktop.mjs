// Opening a large vault inside the real desktop host (WebKitGTK web view, real bridge, real
// IndexedDB): raw reads through the bridge, then the storage provider's own opening and searches.
//
//   bench/vault-desktop.sh [path/to/scrivlo] [--notes N] [--runs N] [--phases] [--open-only]
//   path: default build/host/gtk/scrivlo (build it with fs.readTextFiles for the batched figures)
//   --runs: open the vault N times (a machine shared with other work gives scattered figures)
//   --open-only: no raw reads through the bridge first (they take minutes at 100,000 notes)
//   --vault DIR: generate the vault into DIR once and reuse it in later runs (kept afterwards)
//   --phases: also time each step of the opening alone, with CPU time of the web process
//
// The bench code (bench/vaultDesktopPage.ts) is bundled and injected through a WebKitWebDriver
// session. CPU time and memory are read from /proc for the host (UI process) and its web process.
// Baseline: a plain native loop that reads and decodes every note file, warm
// (bench/vault-desktop-host.cpp, ninja -C build/host scrivlo_vault_host_bench).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build, runnerImport } from 'vite';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? args[at + 1] : undefined;
};
const binary = resolve(args.find((a, i) => !a.startsWith('--') && !['--notes', '--runs', '--vault'].includes(args[i - 1])) ?? 'build/host/gtk/scrivlo');
const notes = Number(option('notes') ?? 10_000);
const runs = Number(option('runs') ?? 1);
const IN_FLIGHT = 24;
const baselineBinary = resolve('build/host/scrivlo_vault_host_bench');
/** Opening 10,000 notes: at most this long, and at most this many times the native loop. */
const GOAL_MS_PER_10K = 1000;
const GOAL_RATIO = 3;

const ms = (value) => `${value.toFixed(0)} ms`;
const root = mkdtempSync(join(tmpdir(), 'scrivlo-vault-desktop-'));
const env = {
  ...process.env,
  XDG_DATA_HOME: join(root, 'data'),
  XDG_CACHE_HOME: join(root, 'cache'),
  XDG_CONFIG_HOME: join(root, 'config'),
};

async function freePort() {
  return new Promise((done) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/** Ids of every process below `pid`. */
function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const out = [];
  const visit = (p) => {
    for (const child of children.get(p) ?? []) {
      out.push(child);
      visit(child);
    }
  };
  visit(pid);
  return out;
}

/** CPU ms (user + system) used so far, per process name, by the processes below `pid`. */
function cpuByName(pid) {
  const out = {};
  for (const child of descendants(pid)) {
    try {
      const stat = readFileSync(`/proc/${child}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out[name] = (out[name] ?? 0) + ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

/** Resident memory in MB, per process name, of the processes below `pid`. */
function residentByName(pid) {
  const out = {};
  for (const child of descendants(pid)) {
    try {
      const status = readFileSync(`/proc/${child}/status`, 'utf8');
      const name = /^Name:\s*(.*)$/m.exec(status)?.[1] ?? String(child);
      const kb = Number(/^VmRSS:\s*(\d+)/m.exec(status)?.[1] ?? 0);
      out[name] = (out[name] ?? 0) + kb / 1024;
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

function memoryLine(before, after) {
  return Object.entries(after)
    .filter(([name]) => /scrivlo|WebKitWebProces/.test(name))
    .map(([name, value]) => `${name} ${value.toFixed(0)} MB (${value - (before[name] ?? 0) >= 0 ? '+' : ''}${(value - (before[name] ?? 0)).toFixed(0)})`)
    .join(', ');
}

function cpuDelta(before, after) {
  return Object.entries(after)
    .map(([name, value]) => [name, value - (before[name] ?? 0)])
    .filter(([, value]) => value >= 10)
    .map(([name, value]) => `${name} ${ms(value)}`)
    .join(', ');
}

async function pageBundle() {
  const output = await build({
    configFile: false,
    logLevel: 'error',
    define: { __SCRIVLO_DESKTOP_API_BASE__: JSON.stringify('https://scrivlo.test') },
    build: {
      write: false,
      minify: false,
      lib: { entry: resolve('bench/vaultDesktopPage.ts'), formats: ['iife'], name: 'scrivloVaultBench' },
    },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((o) => o.output);
  return chunks.find((chunk) => chunk.type === 'chunk').code;
}

// --vault DIR keeps the generated vault there (with DIR.json beside it) for later runs.
const keptVault = option('vault') ? resolve(option('vault')) : null;
const vaultDir = keptVault ?? join(root, 'vault');
const { module: generator } = await runnerImport(resolve('bench/vaultGenerator.ts'), { configFile: false, logLevel: 'error' });
const vault = keptVault ? generator.keptVault(keptVault, notes).vault : generator.generateVault(vaultDir, { notes });
const code = await pageBundle();
const paths = [];
const walk = (dir) => {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.isDirectory()) walk(join(dir, entry.name));
    else if (entry.name.endsWith('.md')) paths.push(join(dir, entry.name));
  }
};
walk(vaultDir);
// The host reads only inside folders the user opened as vaults; it keeps them in this file.
mkdirSync(join(env.XDG_CONFIG_HOME, 'com.scrivlo.desktop'), { recursive: true });
writeFileSync(join(env.XDG_CONFIG_HOME, 'com.scrivlo.desktop', 'vault-folders.json'), JSON.stringify({ folders: [vaultDir] }));
console.log(`Scrivlo desktop host (${binary}): ${vault.notes} notes, ${(vault.bytes / 1048576).toFixed(1)} MB`);
let baselineMs = null;
if (existsSync(baselineBinary)) {
  const line = execFileSync(baselineBinary, [vaultDir, '--baseline-only'], { encoding: 'utf8' });
  baselineMs = Number(/native-loop-ms ([\d.]+)/.exec(line)?.[1]);
  console.log(`  baseline: plain native loop reading and decoding ${paths.length} files, warm   ${ms(baselineMs)}`);
} else {
  console.log(`  baseline: not measured (build it: ninja -C build/host scrivlo_vault_host_bench)`);
}
const goalMs = (GOAL_MS_PER_10K * notes) / 10_000;

const port = await freePort();
const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
// Plain HTTP rather than fetch: fetch gives up on an answer that takes over 5 minutes, as the
// steps of --phases do at 100,000 notes.
const call = (method, path, body) =>
  new Promise((resolve, reject) => {
    const sent = request(base + path, { method, headers: { 'content-type': 'application/json' } }, (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (text += chunk));
      response.on('error', reject);
      response.on('end', () => {
        try {
          const reply = JSON.parse(text);
          if (response.statusCode >= 400) reject(new Error(`${method} ${path}: ${reply.value?.message}`));
          else resolve(reply.value);
        } catch (error) {
          reject(error);
        }
      });
    });
    sent.on('error', reject);
    sent.end(body === undefined ? undefined : JSON.stringify(body));
  });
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
  // The default script time limit (30 s) is too short for a loaded machine.
  await call('POST', `/session/${sessionId}/timeouts`, { script: 900_000 });
  const execute = (script, ...scriptArgs) => call('POST', `/session/${sessionId}/execute/sync`, { script, args: scriptArgs });
  for (let i = 0; !(await execute("return document.readyState === 'complete' && !!window.__scrivloHost")); i++) {
    if (i > 300) throw new Error('the page did not load');
    await new Promise((r) => setTimeout(r, 100));
  }
  await execute(`${code}\nreturn true;`);
  const measured = async (label, script, ...scriptArgs) => {
    const before = cpuByName(driver.pid);
    const result = await execute(script, ...scriptArgs);
    const after = cpuByName(driver.pid);
    return { result, cpu: cpuDelta(before, after), label };
  };

  if (!args.includes('--open-only')) {
    // Warm the page cache of the files (the first read of a generated vault hits a cold-ish cache).
    await execute('return window.__vaultBench.readEach(arguments[0], arguments[1])', paths, IN_FLIGHT);
    const each = await measured('each', 'return window.__vaultBench.readEach(arguments[0], arguments[1])', paths, IN_FLIGHT);
    console.log(`  raw: ${paths.length} fs.readTextFile calls, ${IN_FLIGHT} in flight      ${ms(each.result)} (CPU ${each.cpu})`);
    for (const size of [50, 200]) {
      const batched = await measured('batched', 'return window.__vaultBench.readBatched(arguments[0], arguments[1], arguments[2])', paths, size, 4);
      if (batched.result === null) {
        console.log('  raw: fs.readTextFiles is not offered by this host');
        break;
      }
      const { wall, parse, decode, mb } = batched.result;
      console.log(`  raw: fs.readTextFiles, ${size} paths a call, 4 calls in flight    ${ms(wall)} (CPU ${batched.cpu})`);
      console.log(`       timed apart on the page: JSON.parse of the same ${mb.toFixed(1)} MB of replies ${ms(parse)}; the same texts decoded from UTF-8 bytes ${ms(decode)}`);
    }
  }
  const opens = [];
  for (let run = 0; run < runs; run++) {
    const memoryBefore = residentByName(driver.pid);
    const opened = await measured('open', 'return window.__vaultBench.open(arguments[0])', vaultDir);
    opens.push(opened.result.open);
    const ratio = baselineMs ? `, ${(opened.result.open / baselineMs).toFixed(2)}× the native loop` : '';
    console.log(`  open: ${opened.result.notes} notes indexed, searchable                ${ms(opened.result.open)}${ratio} (CPU ${opened.cpu})`);
    const written = await measured('written', 'return window.__vaultBench.cacheWritten()');
    console.log(`  search cache written to IndexedDB, from the start          ${ms(written.result)} (CPU after the open ${written.cpu})`);
    // The previous opening's vault may not be collected yet: the first run's growth is the clean figure.
    console.log(`  memory with the vault open: ${memoryLine(memoryBefore, residentByName(driver.pid))}`);
  }
  const worst = Math.max(...opens);
  const sorted = [...opens].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  const worstRatio = baselineMs ? worst / baselineMs : null;
  const met = worst <= goalMs && (worstRatio === null || worstRatio <= GOAL_RATIO);
  console.log(
    `  open, ${runs} run(s): median ${ms(median)}, worst ${ms(worst)}` +
      (worstRatio === null ? '' : `, worst ${worstRatio.toFixed(2)}× the native loop (${ms(baselineMs)})`) +
      `; goal ≤ ${ms(goalMs)} and ≤ ${GOAL_RATIO}× the loop: ${met ? 'met' : 'not met'}`,
  );
  const searched = await execute('return window.__vaultBench.search(arguments[0])', [
    ['common word', 'meeting'],
    ['two words', 'quarterly planning'],
    ['rare name', 'müller'],
    ['tag', 'recipe'],
    ['title', vault.sampleTitles[3].toLowerCase()],
    ['absent', 'xylophone-zeppelin'],
    ['one letter', 'q'],
  ]);
  for (const [label, query, perQuery, found] of searched) {
    console.log(`  search ${label.padEnd(12)} ${JSON.stringify(query).padEnd(34)} ${perQuery.toFixed(1)} ms/query, ${found} results`);
  }
  if (args.includes('--phases')) {
    await execute('return window.__vaultBench.prepareSteps(arguments[0])', vaultDir);
    const { module: phases } = await runnerImport(resolve('bench/vaultPhases.ts'), { configFile: false, logLevel: 'error' });
    const figures = [];
    for (const name of phases.STEP_NAMES) {
      const step = await measured(name, 'return window.__vaultBench.step(arguments[0])', name);
      figures.push(`${name} ${ms(step.result)} (${step.cpu || 'CPU < 10 ms'})`);
    }
    console.log(`  each step alone: ${figures.join('; ')}`);
  }
  console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  await call('DELETE', `/session/${sessionId}`).catch(() => undefined);
} catch (error) {
  console.error('Benchmark failed:', error);
  process.exitCode = 1;
} finally {
  const exited = new Promise((done) => driver.once('exit', done));
  driver.kill('SIGTERM');
  await Promise.race([exited, new Promise((done) => setTimeout(done, 5000))]);
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 300 });
  } catch (error) {
    console.error(`Could not remove ${root}:`, error.message);
  }
}
