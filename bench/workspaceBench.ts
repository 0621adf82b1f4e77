// Sidebar, note list and search with a 10,000-note vault in Chromium:
//
//   node bench/workspace-run.mjs                 # 10,000 notes
//   options: --notes <n> (default 10000), --runs <n> searches per query (default 5),
//            --profile (prints the functions with the most self time while searching and scrolling)
//
// The generated vault (bench/vaultGenerator.ts) is loaded into the test page
// tests/browser/fixtures/workspace-sidebar.html: the real storage provider over the in-memory
// adapter, the search cache in Chromium's IndexedDB, the real Sidebar, NoteList and drag and drop.
// The pages are served by a Vite dev server in production mode (production React, its own
// dependency cache), so that React's development checks do not count.
// Figures:
// - search: from the last keystroke in the sidebar's search field to the results on screen
//   (the frame after the DOM changed), with the 200 ms wait included and taken out, next to the
//   cache's own search time for the same query;
// - scrolling: frame intervals while the note list (list and grid), the folder tree and a long
//   result list scroll by 48 px per frame, with the long tasks (> 50 ms) seen meanwhile.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import type { Page } from 'playwright-core';
import { createServer } from 'vite';
import { launchChromium } from '../tests/support/browser';
import { SIDEBAR_FIXTURE } from '../tests/browser/fixtures/workspaceSidebarHarness';
import { generateVault } from './vaultGenerator';

type Api = {
  open(files: Record<string, string>, folders: string[], options?: { unlocked?: boolean }): Promise<{ notes: number }>;
  stores: Record<string, { getState(): Record<string, unknown>; setState(patch: Record<string, unknown>): void }>;
};
type BenchWindow = Window & { __sidebarPage: Api; __files: Record<string, string>; __keyAt: number; __storage: typeof import('../pages/storage/activeStorage') };

const ms = (value: number) => `${value.toFixed(1)} ms`;
const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];

function vaultFiles(dir: string): { files: [string, string][]; folders: string[] } {
  const files: [string, string][] = [];
  const folders: string[] = [];
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) {
        folders.push(relative(dir, path));
        walk(path);
      } else if (entry.name.endsWith('.md')) files.push([relative(dir, path), readFileSync(path, 'utf8')]);
    }
  };
  walk(dir);
  return { files, folders };
}

/** Types `query` into the sidebar's search field; the time from its last key to results on screen. */
async function timeSearch(page: Page, query: string): Promise<{ total: number; results: number }> {
  const field = page.locator('.sidebar').getByRole('textbox', { name: 'Search notes' });
  await field.fill('');
  await page.evaluate(() => ((window as unknown as BenchWindow).__keyAt = 0));
  // Keys 60 ms apart, as a quick typist: each resets the 200 ms wait.
  await field.pressSequentially(query, { delay: 60 });
  const total = await page.evaluate(
    (text) =>
      new Promise<number>((resolve) => {
        const w = window as unknown as BenchWindow;
        const body = document.querySelector('.sidebar__body')!;
        const settled = () => {
          const input = document.querySelector<HTMLInputElement>('.sidebar .search-field__input');
          return input?.value === text && !document.querySelector('.sidebar .search-spinner') && document.querySelector('.sidebar .search-results, .sidebar .search-results__empty');
        };
        const finish = () => requestAnimationFrame(() => resolve(performance.now() - w.__keyAt));
        if (settled()) return finish();
        const observer = new MutationObserver(() => {
          if (!settled()) return;
          observer.disconnect();
          finish();
        });
        observer.observe(body.parentElement!, { subtree: true, childList: true, characterData: true, attributes: true });
      }),
    query,
  );
  const results = await page.locator('.sidebar .search-results [role="listitem"]').count();
  return { total, results };
}

/** Frame intervals while `selector` scrolls by `step` px per frame for `frames` frames. */
async function scrollFrames(page: Page, selector: string, frames = 240, step = 48) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  const run = await page.evaluate(
    ({ selector, frames, step }) =>
      new Promise<{ intervals: number[]; longTasks: number[]; scripts: number[]; height: number; drawn: number }>((resolve) => {
        const el = document.querySelector<HTMLElement>(selector)!;
        el.scrollTop = 0;
        const longTasks: number[] = [];
        // Script time inside each slow frame: tells our own work from a busy machine.
        const scripts: number[] = [];
        const observer = new PerformanceObserver((list) =>
          list.getEntries().forEach((entry) => {
            if (entry.entryType === 'longtask') longTasks.push(entry.duration);
            else scripts.push(((entry as unknown as { scripts: { duration: number }[] }).scripts ?? []).reduce((sum, s) => sum + s.duration, 0));
          }),
        );
        observer.observe({ type: 'longtask', buffered: false });
        try {
          observer.observe({ type: 'long-animation-frame', buffered: false });
        } catch {
          // Older engines: long tasks only.
        }
        const intervals: number[] = [];
        let last = 0;
        let drawn = 0;
        const tick = (now: number) => {
          if (last) intervals.push(now - last);
          last = now;
          drawn = Math.max(drawn, el.querySelectorAll('button').length);
          if (intervals.length >= frames) {
            observer.disconnect();
            resolve({ intervals, longTasks, scripts, height: el.scrollHeight, drawn });
            return;
          }
          el.scrollTop += step;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    { selector, frames, step },
  );
  const after = await metrics();
  const perFrame = (name: string) => ((after[name] - before[name]) * 1000) / frames;
  await cdp.detach();
  return { ...run, scriptPerFrame: perFrame('ScriptDuration'), layoutPerFrame: perFrame('LayoutDuration') + perFrame('RecalcStyleDuration') };
}

/** Starts the CPU profiler; the returned function stops it and prints the top self times. */
async function startProfile(page: Page): Promise<() => Promise<void>> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  return async () => {
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map<string, number>();
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const deltas = profile.timeDeltas ?? [];
    (profile.samples ?? []).forEach((id, i) => {
      const frame = byId.get(id)!.callFrame;
      const key = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').slice(-2).join('/')}:${frame.lineNumber + 1}`;
      self.set(key, (self.get(key) ?? 0) + (deltas[i] ?? 0) / 1000);
    });
    const top = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25);
    for (const [name, time] of top) console.log(`    ${ms(time).padStart(10)}  ${name}`);
  };
}

function reportFrames(
  label: string,
  run: { intervals: number[]; longTasks: number[]; scripts: number[]; height: number; drawn: number; scriptPerFrame: number; layoutPerFrame: number },
) {
  const sorted = [...run.intervals].sort((a, b) => a - b);
  const slow = run.intervals.filter((t) => t > 1000 / 30).length;
  const script = run.scripts.length ? Math.max(...run.scripts) : 0;
  console.log(
    `  ${label.padEnd(26)} median ${ms(percentile(sorted, 0.5))}, p95 ${ms(percentile(sorted, 0.95))}, max ${ms(sorted.at(-1)!)}; ` +
      `over 33 ms: ${slow}/${run.intervals.length}; long tasks ${run.longTasks.length}\n` +
      `  ${''.padEnd(26)} per frame: script ${ms(run.scriptPerFrame)}, style + layout ${ms(run.layoutPerFrame)}; ` +
      `most script in one long frame ${ms(script)} (list ${(run.height / 1000).toFixed(0)}k px, ≤ ${run.drawn} rows drawn)`,
  );
}

export async function main(args: string[]): Promise<void> {
  const option = (name: string) => {
    const at = args.indexOf(`--${name}`);
    return at >= 0 ? args[at + 1] : undefined;
  };
  const notes = Number(option('notes') ?? 10_000);
  const runs = Number(option('runs') ?? 5);
  const dir = mkdtempSync(join(tmpdir(), 'scrivlo-bench-workspace-'));
  const cacheDir = mkdtempSync(join(tmpdir(), 'scrivlo-bench-vite-'));
  process.env.NODE_ENV = 'production';
  const server = await createServer({
    configFile: join(process.cwd(), 'vite.config.ts'),
    mode: 'production',
    cacheDir,
    logLevel: 'error',
    server: { port: 0, host: '127.0.0.1', hmr: false },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === 'string') throw new Error('Vite dev server has no port');
  const browser = { ...(await launchChromium()), origin: `http://127.0.0.1:${address.port}` };
  try {
    const vault = generateVault(dir, { notes });
    const { files, folders } = vaultFiles(dir);
    console.log(`Generated ${vault.notes} notes in ${vault.folders} folders`);
    // Frame times depend on what else runs on the machine: shown with every run.
    console.log(`Machine load (1, 5, 15 min): ${loadavg().map((l) => l.toFixed(1)).join(', ')}`);
    const { page } = browser;
    await page.goto(`${browser.origin}${SIDEBAR_FIXTURE}`);
    await page.waitForFunction(() => (window as unknown as { __sidebarPage?: { ready?: boolean } }).__sidebarPage?.ready === true);
    await page.evaluate(() => ((window as unknown as BenchWindow).__files = {}));
    for (let i = 0; i < files.length; i += 500) {
      await page.evaluate((chunk) => Object.assign((window as unknown as BenchWindow).__files, Object.fromEntries(chunk)), files.slice(i, i + 500));
    }
    await page.evaluate(`import('/pages/storage/activeStorage.ts').then((m) => { window.__storage = m; })`);
    // The moment of each key as the page sees it; a search counts from its last one.
    await page.evaluate(() => {
      const w = window as unknown as BenchWindow;
      document.addEventListener('keydown', () => (w.__keyAt = performance.now()), { capture: true });
    });

    const opened = await page.evaluate(async (folders) => {
      const w = window as unknown as BenchWindow;
      w.__sidebarPage.stores.ui.setState({ sidebarOpen: true, noteListPanelOpen: true, noteListView: 'list', noteSortOrder: 'updated' });
      const started = performance.now();
      const { notes } = await w.__sidebarPage.open(w.__files, folders, { unlocked: true });
      const indexed = performance.now() - started;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { notes, indexed, shown: performance.now() - started };
    }, folders);
    await page.locator('.note-entry').first().waitFor();
    console.log(`\nChromium, ${opened.notes} notes (in-memory vault, search cache in IndexedDB)`);
    console.log(`  open vault (index + cache rebuild) ${ms(opened.indexed)}; screen drawn ${ms(opened.shown - opened.indexed)} later`);

    console.log('\nSearch in the sidebar: last keystroke → results on screen (includes the 200 ms wait)');
    await page.getByRole('button', { name: 'Search notes...' }).click();
    const stopSearchProfile = args.includes('--profile') ? await startProfile(page) : null;
    const queries: [string, string][] = [
      ['common word', 'meeting'],
      ['two words', 'quarterly planning'],
      ['rare name', 'müller'],
      ['title', vault.sampleTitles[3].toLowerCase()],
      ['absent', 'xylophone-zeppelin'],
    ];
    for (const [label, query] of queries) {
      const totals: number[] = [];
      let found = 0;
      for (let i = 0; i < runs; i++) {
        const run = await timeSearch(page, query);
        totals.push(run.total);
        found = run.results;
      }
      const cache = await page.evaluate(async (text) => {
        const provider = (window as unknown as BenchWindow).__storage.getStorageProvider();
        await provider.searchNotes(text);
        const started = performance.now();
        let count = 0;
        for (let i = 0; i < 5; i++) count = (await provider.searchNotes(text)).length;
        return { each: (performance.now() - started) / 5, count };
      }, query);
      totals.sort((a, b) => a - b);
      const median = percentile(totals, 0.5);
      console.log(
        `  ${label.padEnd(12)} ${JSON.stringify(query).padEnd(30)} median ${ms(median)} (after the wait ${ms(median - 200)}), ` +
          `worst ${ms(totals.at(-1)!)}; cache search alone ${ms(cache.each)}; ${cache.count} results, ${found} rows drawn`,
      );
    }

    if (stopSearchProfile) {
      console.log('\nSelf time while searching (CPU profile)');
      await stopSearchProfile();
    }

    console.log('\nScrolling, 48 px per frame');
    const stopProfile = args.includes('--profile') ? await startProfile(page) : null;
    await page.locator('.sidebar').getByRole('textbox', { name: 'Search notes' }).fill('e');
    await page.locator('.sidebar .search-results').waitFor();
    await page.waitForFunction(() => !document.querySelector('.sidebar .search-spinner'));
    reportFrames('search results ("e")', await scrollFrames(page, '.sidebar .search-results'));
    await page.getByRole('button', { name: 'Close search' }).click();
    await page.locator('.folder-tree').waitFor();
    reportFrames('folder tree (every note)', await scrollFrames(page, '.folder-tree'));
    reportFrames('note list, list view', await scrollFrames(page, '.notes-panel__scroll'));
    await page.evaluate(() => (window as unknown as BenchWindow).__sidebarPage.stores.ui.setState({ noteListView: 'grid' }));
    await page.locator('.note-card').first().waitFor();
    reportFrames('note list, grid view', await scrollFrames(page, '.notes-panel__scroll'));
    await page.evaluate(() => (window as unknown as BenchWindow).__sidebarPage.stores.ui.setState({ noteListView: 'list', noteSortOrder: 'title' }));
    reportFrames('note list by title', await scrollFrames(page, '.notes-panel__scroll'));
    if (stopProfile) {
      console.log('\nSelf time while scrolling (CPU profile)');
      await stopProfile();
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(dir, { recursive: true, force: true });
    rmSync(cacheDir, { recursive: true, force: true });
  }
}
