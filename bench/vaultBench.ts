// Storage benchmark: opening a 10,000-note vault (index + search cache rebuild), search per
// query, and memory, next to a plain read of every note file as the baseline.
//
//   node --expose-gc bench/vault-run.mjs                 # both settings
//   node --expose-gc bench/vault-run.mjs --only node     # desktop adapter over the Node host
//   node --expose-gc bench/vault-run.mjs --only browser  # Chromium, OPFS + real IndexedDB
//   options: --notes <n> (default 10000), --dir <folder> (default: a temporary folder)
//
// Node: the desktop adapter over tests/support/nodeHost.ts (every call crosses a JSON bridge as
// in the desktop host), the cache on fake-indexeddb (a JavaScript IndexedDB: its rebuild figure
// is not the browser's). Chromium: the browser adapter on the origin-private file system and
// the real IndexedDB, the closest stand-in for the desktop host's web view available here.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer } from 'vite';
import { DesktopFsAdapter } from '../pages/bridge/desktopFsAdapter';
import { CacheProvider } from '../pages/storage/cacheProvider';
import { mapLimit } from '../pages/storage/concurrency';
import { FileSystemProvider } from '../pages/storage/fileSystemProvider';
import { listNoteFiles } from '../pages/storage/vaultWalker';
import { installNodeHost, uninstallNodeHost } from '../tests/support/nodeHost';
import { CHROMIUM_ARGS } from '../tests/support/browser';
import { generateVault, type GeneratedVault } from './vaultGenerator';

const RUNS_PER_QUERY = 10;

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

async function benchNode(dir: string, vault: GeneratedVault): Promise<void> {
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
    let rebuild = 0;
    const rebuildFromNotes = cache.rebuildFromNotes.bind(cache);
    cache.rebuildFromNotes = async (entries) => {
      const started = performance.now();
      await rebuildFromNotes(entries);
      rebuild = performance.now() - started;
    };
    const provider = new FileSystemProvider(adapter, cache);
    t = performance.now();
    cpu = process.cpuUsage();
    await provider.initialize(dir);
    const open = performance.now() - t;
    const openCpu = cpuSince(cpu);
    collectGarbage();
    const heapAfter = process.memoryUsage().heapUsed;

    console.log('\nNode, desktop adapter over the Node host (JSON bridge), cache on fake-indexeddb');
    console.log(`  baseline: plain read of ${files.length} files, node:fs      ${ms(plainNode)} (CPU ${ms(plainNodeCpu)})`);
    console.log(`  baseline: plain read through the bridge                ${ms(plainBridge)} (CPU ${ms(plainBridgeCpu)})`);
    console.log(`  walk (listing folders) alone                           ${ms(walk)}`);
    console.log(`  open: ${provider.getNotes().length} notes indexed + cache rebuilt          ${ms(open)} (CPU ${ms(openCpu)})`);
    console.log(`    of which cache rebuild (fake-indexeddb)              ${ms(rebuild)}`);
    console.log(`    index alone (walk + read + parse)                    ${ms(open - rebuild)}`);
    console.log(`  heap held by the open vault (index + cache mirror)     ${mb(heapAfter - heapBefore)}`);
    for (const [label, query] of queriesFor(vault)) {
      await provider.searchNotes(query);
      t = performance.now();
      let found = 0;
      for (let i = 0; i < RUNS_PER_QUERY; i++) found = (await provider.searchNotes(query)).length;
      console.log(`  search ${label.padEnd(12)} ${JSON.stringify(query).padEnd(34)} ${((performance.now() - t) / RUNS_PER_QUERY).toFixed(1)} ms/query, ${found} results`);
    }
    provider.stopWatching();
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

    const result = await page.evaluate(async (queries) => {
      type W = {
        gc?: () => void;
        __storage: typeof import('../pages/storage/index');
        __platformFs: typeof import('../pages/bridge/platformFs');
      };
      const w = window as unknown as W;
      const heap = () => (performance as unknown as { memory: { usedJSHeapSize: number } }).memory.usedJSHeapSize;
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
      const plain = performance.now() - t;

      let rebuild = 0;
      const proto = w.__storage.CacheProvider.prototype;
      const original = proto.rebuildFromNotes;
      proto.rebuildFromNotes = async function (this: InstanceType<typeof w.__storage.CacheProvider>, entries) {
        const started = performance.now();
        await original.call(this, entries);
        rebuild = performance.now() - started;
      };
      w.gc?.();
      const before = heap();
      t = performance.now();
      const provider = await w.__storage.initializeStorage('bench');
      const open = performance.now() - t;
      w.gc?.();
      const after = heap();
      const searches: [string, string, number, number][] = [];
      for (const [label, query] of queries) {
        await provider.searchNotes(query);
        const started = performance.now();
        let found = 0;
        for (let i = 0; i < 10; i++) found = (await provider.searchNotes(query)).length;
        searches.push([label, query, (performance.now() - started) / 10, found]);
      }
      return { files: paths.length, notes: provider.getNotes().length, list, plain, open, rebuild, heap: after - before, searches };
    }, queriesFor(vault));

    console.log('\nChromium, browser adapter on OPFS, cache on the real IndexedDB');
    console.log(`  baseline: walk of the folder tree                     ${ms(result.list)}`);
    console.log(`  baseline: plain read of ${result.files} files (24 in flight)   ${ms(result.plain)}`);
    console.log(`  open: ${result.notes} notes indexed + cache rebuilt          ${ms(result.open)}`);
    console.log(`    of which cache rebuild (IndexedDB, one transaction)  ${ms(result.rebuild)}`);
    console.log(`    index alone (walk + read + parse)                    ${ms(result.open - result.rebuild)}`);
    console.log(`  JS heap held by the open vault                         ${mb(result.heap)}`);
    for (const [label, query, perQuery, found] of result.searches) {
      console.log(`  search ${label.padEnd(12)} ${JSON.stringify(query).padEnd(34)} ${perQuery.toFixed(1)} ms/query, ${found} results`);
    }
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
  const ownDir = !option('dir');
  const dir = option('dir') ?? mkdtempSync(join(tmpdir(), 'scrivlo-bench-vault-'));
  try {
    const t = performance.now();
    const vault = generateVault(dir, { notes });
    console.log(`Generated ${vault.notes} notes in ${vault.folders} folders, ${mb(vault.bytes)}, in ${ms(performance.now() - t)} (${dir})`);
    if (only !== 'browser') await benchNode(dir, vault);
    if (only !== 'node') await benchBrowser(dir, vault);
  } finally {
    if (ownDir) rmSync(dir, { recursive: true, force: true });
  }
}
