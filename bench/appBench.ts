// The whole app with a 10,000-note vault, served by the desktop host (`scrivlo --serve`) to
// Chromium, the vault in the origin-private file system behind the real folder picker stand-in:
//
//   npx vite build && ninja -C build/host       # the bundle inside the executable
//   node bench/app-run.mjs                      # 10,000 notes, 3 openings
//   options: --notes <n> (default 10000), --runs <n> openings (default 3)
//
// Figures, per opening of the vault ("Choose Folder Again" after a reload, as a returning user):
// - opening: from the click to the vault being open (the waiting screen gone: notes indexed,
//   search cache rebuilt, note and folder lists loaded);
// - opened → listing: from the open vault to the main screen with note rows painted;
// - note-list scrolling in the real main screen, 48 px per frame, while the vault is watched;
// - one walk of the folder as the browser's watcher makes it every 5 s (names and modification
//   times of every note file), which runs on the page's thread during everything above.
// Search from the last keystroke to results, and the sidebar's scrolling, are measured by the
// sidebar benchmark: node bench/workspace-run.mjs
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { launchChromium } from '../tests/support/browser';
import { serveWithHost, type ServedPages } from '../tests/support/servedPages';
import { generateVault } from './vaultGenerator';

const BINARY = resolve(process.env.SCRIVLO_BINARY ?? 'build/host/gtk/scrivlo');

type Marks = { click: number; waitingSeen: number; waitingGone: number; mainShown: number; rowsPainted: number };
type BenchWindow = Window & { __marks: Marks };

const ms = (value: number) => `${value.toFixed(0)} ms`;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function option(args: string[], name: string, fallback: number): number {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
}

function vaultFiles(dir: string): [string, string][] {
  const files: [string, string][] = [];
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name.endsWith('.md')) files.push([relative(dir, path), readFileSync(path, 'utf8')]);
    }
  };
  walk(dir);
  return files;
}

/** Copies the generated files into the origin-private "vault" folder, in batches. */
async function seedOpfs(page: Page, files: [string, string][]): Promise<void> {
  for (let i = 0; i < files.length; i += 400) {
    await page.evaluate(async (batch) => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      const dirs = new Map<string, FileSystemDirectoryHandle>();
      const dirOf = async (path: string) => {
        let dir = root;
        let walked = '';
        for (const part of path.split('/').slice(0, -1)) {
          walked += `/${part}`;
          const known = dirs.get(walked);
          dir = known ?? (await dir.getDirectoryHandle(part, { create: true }));
          dirs.set(walked, dir);
        }
        return dir;
      };
      await Promise.all(
        batch.map(async ([path, text]) => {
          const dir = await dirOf(path);
          const writable = await (await dir.getFileHandle(path.split('/').pop()!, { create: true })).createWritable();
          await writable.write(text);
          await writable.close();
        }),
      );
    }, files.slice(i, i + 400));
  }
}

/** Records, in the page, when the waiting screen comes and goes and when note rows are painted. */
function installMarks(): void {
  const w = window as unknown as BenchWindow;
  w.__marks = { click: 0, waitingSeen: 0, waitingGone: 0, mainShown: 0, rowsPainted: 0 };
  new MutationObserver(() => {
    const m = w.__marks;
    if (!m.click) return;
    const now = performance.now();
    const waiting = document.querySelector('[data-screen="vault-waiting"]');
    if (waiting && !m.waitingSeen) m.waitingSeen = now;
    if (!waiting && m.waitingSeen && !m.waitingGone) m.waitingGone = now;
    if (!m.mainShown && document.querySelector('[data-screen="main-screen"]')) m.mainShown = now;
    if (m.mainShown && !m.rowsPainted && document.querySelector('.notes-panel .note-entry')) {
      m.rowsPainted = -1;
      // The frame after the rows were added: they are on screen.
      requestAnimationFrame(() => setTimeout(() => (m.rowsPainted = performance.now()), 0));
    }
  }).observe(document, { subtree: true, childList: true });
}

async function scrollFrames(page: Page, selector: string, frames = 240, step = 48) {
  return page.evaluate(
    ({ selector, frames, step }) =>
      new Promise<{ intervals: number[]; longTasks: number[]; height: number }>((done) => {
        const el = document.querySelector<HTMLElement>(selector)!;
        el.scrollTop = 0;
        const longTasks: number[] = [];
        const observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => longTasks.push(e.duration)));
        observer.observe({ type: 'longtask', buffered: false });
        const intervals: number[] = [];
        let last = 0;
        const tick = (now: number) => {
          if (last) intervals.push(now - last);
          last = now;
          if (intervals.length >= frames) {
            observer.disconnect();
            done({ intervals, longTasks, height: el.scrollHeight });
            return;
          }
          el.scrollTop += step;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    { selector, frames, step },
  );
}

export async function main(args: string[]): Promise<void> {
  const notes = option(args, '--notes', 10_000);
  const runs = option(args, '--runs', 3);
  if (!existsSync(BINARY)) throw new Error(`${BINARY} is missing: run \`npx vite build && ninja -C build/host\` first`);

  const dir = mkdtempSync(join(tmpdir(), 'scrivlo-app-bench-'));
  let served: ServedPages | undefined;
  const browser = await launchChromium({ viewport: { width: 1280, height: 800 } });
  try {
    const vault = generateVault(dir, { notes });
    const files = vaultFiles(dir);
    console.log(`Generated ${vault.notes} notes in ${vault.folders} folders (${(vault.bytes / 1e6).toFixed(1)} MB)`);

    served = await serveWithHost(BINARY);
    const origin = served.origin;

    const page = browser.page;
    await page.addInitScript(() => {
      (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
        (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
    });
    await page.addInitScript(installMarks);
    await page.goto(`${origin}/404`);
    const seeding = performance.now();
    await seedOpfs(page, files);
    console.log(`Copied into the origin-private folder in ${ms(performance.now() - seeding)}`);

    // First start: onboarding, then the vault opens for the first time.
    await page.goto(`${origin}/editor`);
    await page.getByRole('button', { name: 'Get Started' }).click();
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('button', { name: 'Open My Notes' }).click();
    await page.locator('.notes-panel .note-entry').first().waitFor({ timeout: 600_000 });

    console.log(`\nChromium, ${notes} notes, the app served by scrivlo --serve`);
    console.log('  run   opening   opened → listing   (main screen drawn → rows painted)');
    const listing: number[] = [];
    for (let run = 1; run <= runs; run++) {
      await page.reload();
      const choose = page.getByRole('button', { name: 'Choose Folder Again' });
      await choose.waitFor();
      await page.evaluate(() => ((window as unknown as BenchWindow).__marks.click = performance.now()));
      await choose.click();
      const marks = await page.waitForFunction(
        () => {
          const m = (window as unknown as BenchWindow).__marks;
          return m.rowsPainted > 0 ? m : null;
        },
        undefined,
        { timeout: 600_000, polling: 50 },
      );
      const m = (await marks.jsonValue()) as Marks;
      const opened = m.waitingGone || m.mainShown;
      listing.push(m.rowsPainted - opened);
      console.log(
        `  ${String(run).padStart(3)}  ${ms(opened - m.click).padStart(8)}  ${ms(m.rowsPainted - opened).padStart(17)}   (${ms(m.rowsPainted - m.mainShown)})`,
      );
    }
    console.log(`  median opened → listing: ${ms(median(listing))}`);

    const frames = await scrollFrames(page, '.notes-panel__scroll');
    const sorted = [...frames.intervals].sort((a, b) => a - b);
    const pct = (p: number) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
    console.log(`\nNote list scrolling in the main screen (${frames.height} px of rows), 48 px per frame:`);
    console.log(
      `  frame interval median ${pct(0.5).toFixed(1)} ms, p95 ${pct(0.95).toFixed(1)} ms, max ${pct(1).toFixed(1)} ms; ` +
        `frames over 25 ms: ${frames.intervals.filter((v) => v > 25).length}/${frames.intervals.length}; long tasks: ${frames.longTasks.length}`,
    );

    const walk = await page.evaluate(async () => {
      const started = performance.now();
      let count = 0;
      const visit = async (dir: FileSystemDirectoryHandle): Promise<void> => {
        for await (const [name, handle] of (dir as unknown as { entries(): AsyncIterable<[string, FileSystemHandle]> }).entries()) {
          if (handle.kind === 'directory') {
            if (!name.startsWith('.')) await visit(handle as FileSystemDirectoryHandle);
          } else if (name.endsWith('.md')) {
            await (handle as FileSystemFileHandle).getFile();
            count += 1;
          }
        }
      };
      await visit(await (await navigator.storage.getDirectory()).getDirectoryHandle('vault'));
      return { ms: performance.now() - started, count };
    });
    console.log(`
One walk of the folder as the browser watcher makes it every 5 s: ${ms(walk.ms)} for ${walk.count} files`);
  } finally {
    await browser.close();
    served?.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}
