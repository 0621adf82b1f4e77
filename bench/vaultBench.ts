// Storage benchmark: opening a 10,000-note vault (index + search cache rebuild), search per
// query, and memory, next to a plain read of every note file as the baseline.
//
//   node --expose-gc bench/vault-run.mjs                 # both settings
//   node --expose-gc bench/vault-run.mjs --only node     # desktop adapter over the Node host
//   node --expose-gc bench/vault-run.mjs --only browser  # Chromium, OPFS + real IndexedDB
//   options: --notes <n> (default 10000), --dir <folder> (default: a temporary folder),
//            --vault <folder> (generate once, reuse in later runs),
//            --profile <file.cpuprofile> (Node: a CPU profile of the open alone),
//            --phases (Node: each CPU-bound step of the opening timed alone)
//
// Node: the desktop adapter over tests/support/nodeHost.ts (every call crosses a JSON bridge as
// in the desktop host), the cache on fake-indexeddb (a JavaScript IndexedDB: its rebuild figure
// is not the browser's). Chromium: the browser adapter on the origin-private file system and
// the real IndexedDB, the closest stand-in for the desktop host's web view available here.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { Session } from 'node:inspector/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer } from 'vite';
import { DesktopFsAdapter } from '../pages/bridge/desktopFsAdapter';
import { CacheProvider } from '../pages/storage/cacheProvider';
import { mapLimit } from '../pages/storage/concurrency';
import { FileSystemProvider } from '../pages/storage/fileSystemProvider';
import { listNoteFiles } from '../pages/storage/vaultWalker';
import { parseNoteFile, stripMarkdown } from '../pages/storage/format';
import { excerptAround } from '../pages/storage/searchExcerpt';
import { installNodeHost, uninstallNodeHost } from '../tests/support/nodeHost';
import { CHROMIUM_ARGS } from '../tests/support/browser';
import { generateVault, keptVault, type GeneratedVault } from './vaultGenerator';
import { prepareSteps, STEP_NAMES } from './vaultPhases';
import { descendantCpu } from './processCpu';

const RUNS_PER_QUERY = 10;
/** Goal per query: 20 ms up to 10,000 notes, 30 ms at 100,000 (linear in between). */
const searchGoal = (notes: number) => (notes <= 10_000 ? 20 : Math.min(30, 20 + ((notes - 10_000) * 10) / 90_000));

interface PlainNote {
  id: string;
  title: string;
  tags: string[];
  text: string;
  lower: string;
}

/** The plain text of every note, lower-cased once, for the baseline scan. */
function plainNotes(files: string[]): PlainNote[] {
  return files
    .map((path) => {
      const parsed = parseNoteFile(readFileSync(path, 'utf8'), path.split('/').pop());
      const text = stripMarkdown(parsed.body);
      const fm = parsed.frontmatter as { id?: string; tags?: string[] } | null;
      return { id: String(fm?.id ?? path), title: parsed.title.toLowerCase(), tags: (fm?.tags ?? []).map((t) => String(t).toLowerCase()), text, lower: text.toLowerCase() };
    })
    .sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** Baseline: the search as a scan of every note in memory (how search worked without the index), ms per query. */
function scanBaseline(notes: PlainNote[], query: string): number {
  const q = query.toLowerCase();
  const t = performance.now();
  for (let run = 0; run < RUNS_PER_QUERY; run++) {
    const results: { id: string; snippet: string | null }[] = [];
    for (const note of notes) {
      const at = note.lower.indexOf(q);
      if (at === -1 && !note.title.includes(q) && !note.tags.some((tag) => tag.includes(q))) continue;
      results.push({ id: note.id, snippet: at === -1 ? null : excerptAround(note.text, at, q.length) });
    }
  }
  return (performance.now() - t) / RUNS_PER_QUERY;
}

/** `cpu`: CPU time per query of the search and of the baseline, steadier than wall time on a shared machine. */
function searchLine(label: string, query: string, perQuery: number, found: number, baseline: number, notes: number, cpu?: [number, number]): string {
  const cpuPart = cpu ? `; CPU ${cpu[0].toFixed(1)} ms, baseline ${cpu[1].toFixed(1)} ms, ratio ${(cpu[0] / cpu[1]).toFixed(2)}` : '';
  return `  search ${label.padEnd(12)} ${JSON.stringify(query).padEnd(34)} ${perQuery.toFixed(1).padStart(6)} ms/query, ${String(found).padStart(6)} results; baseline scan ${baseline.toFixed(1)} ms, ratio ${(perQuery / baseline).toFixed(2)}; goal <= ${searchGoal(notes).toFixed(0)} ms${cpuPart}`;
}

function queriesFor(vault: GeneratedVault): [string, string][] {
  return [
    ['common word', 'meeting'],
    ['two words', 'quarterly planning'],
    ['rare name', 'müller'],
    ['tag', 'recipe'],
    ['title', vault.sampleTitles[3].toLowerCase()],
    ['absent', 'xylophone-zeppelin'],
    ['one letter', 'q'],
  ];
}

const ms = (value: number) => `${value.toFixed(0)} ms`;
const mb = (bytes: number) => `${(bytes / 1048576).toFixed(1)} MB`;

/** CPU time of this process since `start` (user + system, all threads), in ms. */
function cpuSince(start: NodeJS.CpuUsage): number {
  const used = process.cpuUsage(start);
  return (used.user + used.system) / 1000;
}

/** CPU time (user + system) used so far by every Chromium process this benchmark started, in ms. */
const chromiumCpu = () => descendantCpu().total;

function collectGarbage(): void {
  (globalThis as { gc?: () => void }).gc?.();
}

function allNoteFiles(dir: string): string[] {
  const out: string[] = [];
  const visit = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory() && entry.name !== '.scrivlo') visit(path);
      else if (entry.name.endsWith('.md')) out.push(path);
    }
  };
  visit(dir);
  return out;
}

/** Runs `fn` under the V8 profiler and writes the profile to `file`. */
async function profiled<T>(file: string | undefined, fn: () => Promise<T>): Promise<T> {
  if (!file) return fn();
  const session = new Session();
  session.connect();
  await session.post('Profiler.enable');
  await session.post('Profiler.setSamplingInterval', { interval: 200 });
  await session.post('Profiler.start');
  try {
    return await fn();
  } finally {
    const { profile } = await session.post('Profiler.stop');
    writeFileSync(file, JSON.stringify(profile));
    session.disconnect();
  }
}

async function benchNode(dir: string, vault: GeneratedVault, profile?: string, phases = false): Promise<void> {
  installNodeHost();
  try {
    const adapter = new DesktopFsAdapter();
    const files = allNoteFiles(dir);

    let t = performance.now();
    let cpu = process.cpuUsage();
    await mapLimit(files, 24, (path) => readFile(path, 'utf8'));
    const plainNode = performance.now() - t;
    const plainNodeCpu = cpuSince(cpu);
    t = performance.now();
    cpu = process.cpuUsage();
    await mapLimit(files, 24, (path) => adapter.readFile(path));
    const plainBridge = performance.now() - t;
    const plainBridgeCpu = cpuSince(cpu);
    t = performance.now();
    await listNoteFiles(adapter, dir, []);
    const walk = performance.now() - t;

    collectGarbage();
    const heapBefore = process.memoryUsage().heapUsed;
    const cache = new CacheProvider();
    const provider = new FileSystemProvider(adapter, cache);
    t = performance.now();
    cpu = process.cpuUsage();
    await profiled(profile, () => provider.initialize(dir));
    const open = performance.now() - t;
    const openCpu = cpuSince(cpu);
    await provider.whenCacheWritten();
    const written = performance.now() - t;
    const writtenCpu = cpuSince(cpu);
    const cpuBeforeIndex = process.cpuUsage();
    await cache.whenIndexed();
    const indexed = performance.now() - t;
    const indexCpu = cpuSince(cpuBeforeIndex);
    collectGarbage();
    const heapAfter = process.memoryUsage().heapUsed;

    console.log('\nNode, desktop adapter over the Node host (JSON bridge), cache on fake-indexeddb');
    console.log(`  baseline: plain read of ${files.length} files, node:fs      ${ms(plainNode)} (CPU ${ms(plainNodeCpu)})`);
    console.log(`  baseline: plain read through the bridge                ${ms(plainBridge)} (CPU ${ms(plainBridgeCpu)})`);
    console.log(`  walk (listing folders) alone                           ${ms(walk)}`);
    console.log(`  open: ${provider.getNotes().length} notes indexed, searchable          ${ms(open)} (CPU ${ms(openCpu)})`);
    console.log(`  search cache written to fake-indexeddb, from the start ${ms(written)} (CPU ${ms(writtenCpu)})`);
    console.log(`  search words indexed (in the background), from the start ${ms(indexed)} (CPU after the write ${ms(indexCpu)})`);
    console.log(`  heap held by the open vault (index + cache mirror + words) ${mb(heapAfter - heapBefore)}`);
    // The polling for outside changes walks every folder now and then: not part of a search.
    provider.stopWatching();
    const plain = plainNotes(files);
    for (const [label, query] of queriesFor(vault)) {
      // Garbage left by the baseline's notes and the last query is not charged to this one (nor
      // the sweeping that follows a collection, done meanwhile on another thread).
      collectGarbage();
      await new Promise((resolve) => setTimeout(resolve, 300));
      await provider.searchNotes(query);
      t = performance.now();
      cpu = process.cpuUsage();
      let found = 0;
      for (let i = 0; i < RUNS_PER_QUERY; i++) found = (await provider.searchNotes(query)).length;
      const perQuery = (performance.now() - t) / RUNS_PER_QUERY;
      const perQueryCpu = cpuSince(cpu) / RUNS_PER_QUERY;
      cpu = process.cpuUsage();
      const baseline = scanBaseline(plain, query);
      const baselineCpu = cpuSince(cpu) / RUNS_PER_QUERY;
      console.log(searchLine(label, query, perQuery, found, baseline, files.length, [perQueryCpu, baselineCpu]));
    }
    if (phases) {
      const steps = await prepareSteps(adapter, dir);
      const figures: string[] = [];
      for (const name of STEP_NAMES) {
        const cpu = process.cpuUsage();
        const wall = await steps.run(name);
        figures.push(`${name} ${ms(wall)} (CPU ${ms(cpuSince(cpu))})`);
      }
      console.log(`  each step alone: ${figures.join('; ')}`);
    }
  } finally {
    uninstallNodeHost();
  }
}

async function benchBrowser(dir: string, vault: GeneratedVault): Promise<void> {
  const server = await createServer({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    server: { port: 0, host: '127.0.0.1', hmr: false },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === 'string') throw new Error('Vite dev server has no port');
  const profile = mkdtempSync(join(tmpdir(), 'scrivlo-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_ARGS, '--js-flags=--expose-gc', '--enable-precise-memory-info'],
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`http://127.0.0.1:${address.port}/tests/support/blank.html`);
    await page.evaluate(`Promise.all([import('/pages/storage/index.ts'), import('/pages/bridge/platformFs.ts')])
      .then(([storage, platformFs]) => { window.__storage = storage; window.__platformFs = platformFs; })`);
    await page.evaluate(async () => {
      const w = window as unknown as { showDirectoryPicker: unknown; __platformFs: typeof import('../pages/bridge/platformFs') };
      const root = await navigator.storage.getDirectory();
      await root.removeEntry('bench', { recursive: true }).catch(() => undefined);
      w.showDirectoryPicker = async () => root.getDirectoryHandle('bench', { create: true });
      await w.__platformFs.getPlatformFsAdapter().showDirectoryPicker();
    });

    // Copy the vault into the origin-private file system.
    const files = allNoteFiles(dir).map((path) => [relative(dir, path), readFileSync(path, 'utf8')] as const);
    for (let i = 0; i < files.length; i += 500) {
      await page.evaluate(async (chunk) => {
        const fs = (window as unknown as { __platformFs: typeof import('../pages/bridge/platformFs') }).__platformFs.getPlatformFsAdapter();
        await Promise.all(chunk.map(([path, text]) => fs.writeFile(`bench/${path}`, text)));
      }, files.slice(i, i + 500));
    }

    type W = {
      gc?: () => void;
      __storage: typeof import('../pages/storage/index');
      __platformFs: typeof import('../pages/bridge/platformFs');
      __provider: Awaited<ReturnType<typeof import('../pages/storage/index').initializeStorage>>;
      __started: number;
      __heapBefore: number;
    };
    const baseline = await page.evaluate(async () => {
      const w = window as unknown as W;
      const fs = w.__platformFs.getPlatformFsAdapter();
      const paths: string[] = [];
      const walk = async (dir: string): Promise<void> => {
        for (const entry of await fs.listDirectory(dir)) {
          if (entry.isDirectory) await walk(entry.path);
          else if (entry.name.endsWith('.md')) paths.push(entry.path);
        }
      };
      let t = performance.now();
      await walk('bench');
      const list = performance.now() - t;
      t = performance.now();
      let cursor = 0;
      await Promise.all(Array.from({ length: 24 }, async () => {
        while (cursor < paths.length) await fs.readFile(paths[cursor++]);
      }));
      return { files: paths.length, list, plain: performance.now() - t };
    });

    let cpu = chromiumCpu();
    const opened = await page.evaluate(async () => {
      const w = window as unknown as W;
      const heap = (performance as unknown as { memory: { usedJSHeapSize: number } }).memory;
      w.gc?.();
      w.__heapBefore = heap.usedJSHeapSize;
      w.__started = performance.now();
      w.__provider = await w.__storage.initializeStorage('bench');
      return { notes: w.__provider.getNotes().length, open: performance.now() - w.__started };
    });
    const openCpu = chromiumCpu() - cpu;
    cpu = chromiumCpu();
    const written = await page.evaluate(async () => {
      const w = window as unknown as W;
      await w.__provider.whenCacheWritten();
      const at = performance.now() - w.__started;
      w.gc?.();
      return { at, heap: (performance as unknown as { memory: { usedJSHeapSize: number } }).memory.usedJSHeapSize - w.__heapBefore };
    });
    const writtenCpu = chromiumCpu() - cpu;
    const indexedAt = await page.evaluate(async () => {
      const w = window as unknown as W;
      await w.__storage.getActiveCache()?.whenIndexed();
      return performance.now() - w.__started;
    });
    const searches = await page.evaluate(async (queries) => {
      const provider = (window as unknown as W).__provider;
      const out: [string, string, number, number][] = [];
      for (const [label, query] of queries) {
        await provider.searchNotes(query);
        const started = performance.now();
        let found = 0;
        for (let i = 0; i < 10; i++) found = (await provider.searchNotes(query)).length;
        out.push([label, query, (performance.now() - started) / 10, found]);
      }
      return out;
    }, queriesFor(vault));

    console.log('\nChromium, browser adapter on OPFS, cache on the real IndexedDB (CPU: all Chromium processes)');
    console.log(`  baseline: walk of the folder tree                     ${ms(baseline.list)}`);
    console.log(`  baseline: plain read of ${baseline.files} files (24 in flight)   ${ms(baseline.plain)}`);
    console.log(`  open: ${opened.notes} notes indexed, searchable          ${ms(opened.open)} (CPU ${ms(openCpu)})`);
    console.log(`  search cache written to IndexedDB, from the start      ${ms(written.at)} (CPU after the open ${ms(writtenCpu)})`);
    console.log(`  search words indexed (in the background), from the start ${ms(indexedAt)}`);
    console.log(`  JS heap held by the open vault                         ${mb(written.heap)}`);
    const plain = plainNotes(allNoteFiles(dir));
    for (const [label, query, perQuery, found] of searches) {
      console.log(searchLine(label, query, perQuery, found, scanBaseline(plain, query), baseline.files));
    }
    console.log('  (baseline scan: the same search as a scan of every note in Node, on this machine)');
  } finally {
    await context.close().catch(() => undefined);
    rmSync(profile, { recursive: true, force: true });
    await server.close();
  }
}

export async function main(args: string[]): Promise<void> {
  const option = (name: string) => {
    const at = args.indexOf(`--${name}`);
    return at >= 0 ? args[at + 1] : undefined;
  };
  const notes = Number(option('notes') ?? 10_000);
  const only = option('only');
  // --vault DIR keeps the generated vault (with DIR.json beside it) for later runs, as the desktop
  // benchmark does; --dir DIR generates into DIR every time.
  const kept = option('vault');
  const ownDir = !option('dir') && !kept;
  const dir = kept ?? option('dir') ?? mkdtempSync(join(tmpdir(), 'scrivlo-bench-vault-'));
  try {
    const t = performance.now();
    const { vault, generated } = kept ? keptVault(kept, notes) : { vault: generateVault(dir, { notes }), generated: true };
    if (generated) console.log(`Generated ${vault.notes} notes in ${vault.folders} folders, ${mb(vault.bytes)}, in ${ms(performance.now() - t)} (${dir})`);
    else console.log(`Kept vault: ${vault.notes} notes in ${vault.folders} folders, ${mb(vault.bytes)} (${dir})`);
    if (only !== 'browser') await benchNode(dir, vault, option('profile'), args.includes('--phases'));
    if (only !== 'node') await benchBrowser(dir, vault);
  } finally {
    if (ownDir) rmSync(dir, { recursive: true, force: true });
  }
}
