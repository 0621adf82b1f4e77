// Editor screen benchmark, in Chromium on a production build of the editor screen's test page:
//   - keystroke-to-paint latency while typing into a 10,000-word note in Rich Text (p50, p95;
//     the goal is p95 <= 16 ms), next to the same probe on a bare text area (the frame floor),
//     on the bare editor and on a plain editable element holding the same blocks (the browser's
//     own share, no script);
//   - Markdown mode on a 100 KB note: the Markdown-to-editor-HTML conversion a save (and the
//     preview) pays per run, and the keystroke latency in Markdown and Preview mode;
//   - the longest frame while that note autosaves, in Rich Text and in Markdown mode, beside
//     the longest frame of an idle stretch and of stretches of typing that no save falls in.
//
//   node bench/editor-run.mjs [--keys 300] [--words 10000] [--kb 100] [--only rich,save,markdown] [--save-runs 3] [--profile]
//
// --profile builds without minifying and prints, for each phase, the functions with the most
// self time in a CPU profile of the page and the main thread's time per keystroke by trace event:
// where the time per keystroke (or per save) goes, and what the five slowest keystrokes hold. The
// save phase always names what its longest task holds.
//
// Latency is measured in the page: from the keydown event's time stamp to a task queued from
// the next animation frame, which runs once that frame has been produced.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Page } from 'playwright-core';
import { build, preview } from 'vite';
import { CHROMIUM_ARGS } from '../tests/support/browser';
import { frameKey, profileSelfTimes, type CpuProfile, type ProfileNode } from './cpuProfile';

const FIXTURE = 'tests/browser/fixtures/editor-screen.html';
const WORDS = (
  'the a of and to in is for on that with as it at by from this be are or an will was can we our ' +
  'project meeting plan review notes idea draft budget team schedule research writing decision ' +
  'quarter customer design release question answer summary detail follow owner status garden recipe'
).split(' ');

function option(args: string[], name: string, fallback: number): number {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
}

/** A deterministic note body: headings, paragraphs, lists and tasks, about `words` words. */
function noteBody(words: number): string {
  let seed = 7;
  const word = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return WORDS[seed % WORDS.length];
  };
  const sentence = (n: number) => Array.from({ length: n }, word).join(' ');
  const blocks: string[] = [];
  let count = 0;
  for (let i = 0; count < words; i++) {
    if (i % 10 === 0) {
      blocks.push(`## ${sentence(4)}`);
      count += 4;
    } else if (i % 10 === 5) {
      blocks.push(Array.from({ length: 4 }, () => `- ${sentence(8)}`).join('\n'));
      count += 32;
    } else if (i % 10 === 8) {
      blocks.push(Array.from({ length: 3 }, (_, k) => `- [${k === 0 ? 'x' : ' '}] ${sentence(6)}`).join('\n'));
      count += 18;
    } else {
      blocks.push(`${sentence(45)} **${word()} ${word()}** ${sentence(45)}.`);
      count += 92;
    }
  }
  return blocks.join('\n\n');
}

function bodyOfSize(kb: number): string {
  let words = 1000;
  let body = noteBody(words);
  while (body.length < kb * 1024) {
    words = Math.ceil(words * ((kb * 1024) / body.length) * 1.02);
    body = noteBody(words);
  }
  return body;
}

const noteFile = (id: string, body: string) =>
  `---\nid: ${id}\ncreated: '2025-01-01T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n# ${id}\n\n${body}\n`;

function stats(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `p50 ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1)!.toFixed(1)} ms (n=${values.length})`;
}

async function installProbe(page: Page): Promise<void> {
  await page.evaluate(() => {
    const w = window as unknown as { __latency: number[]; __probe?: boolean };
    w.__latency = [];
    if (w.__probe) return;
    w.__probe = true;
    window.addEventListener(
      'keydown',
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => w.__latency.push(performance.now() - start);
          channel.port2.postMessage(0);
        });
      },
      true,
    );
  });
}

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  tdur?: number;
  tid: number;
  args?: { data?: { type?: string; functionName?: string }; src_file?: string; src_func?: string };
}

/**
 * Types `keys` letters (and a space every sixth) with a pause after each. Returns the latencies
 * and, from a trace, the main thread's CPU time per keystroke (every task from one keydown to
 * the next, deferred work included): the part of the latency that does not depend on when the
 * next frame is due, and less on what else the machine is running.
 */
async function typeAndMeasure(page: Page, keys: number, label: string): Promise<{ latency: number[]; cpu: number[] }> {
  // First, so that what a profile prints follows its label.
  console.log(`  ${label}`);
  await installProbe(page);
  const events = await traced(page, () =>
    profiled(page, 'typing', async () => {
      for (let i = 0; i < keys; i++) {
        await page.keyboard.press(i % 6 === 5 ? 'Space' : 'KeyE');
        await page.waitForTimeout(45);
      }
      await page.waitForTimeout(200);
    }),
  );

  const keydowns = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
  const main = keydowns[0]?.tid;
  const starts = keydowns.map((e) => e.ts).sort((a, b) => a - b);
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && e.tid === main);
  const cpu = starts.map((start, i) => {
    const end = starts[i + 1] ?? Infinity;
    return tasks.filter((t) => t.ts >= start && t.ts < end).reduce((sum, t) => sum + (t.tdur ?? t.dur ?? 0) / 1000, 0);
  });
  if (profiling) {
    console.log(`    main thread per stroke by trace event (self, ms): ${selfTimes(events, main, keydowns.length)}`);
    // The strokes that make the p95: what each of the slowest holds.
    const slowest = cpu.map((ms, i) => ({ ms, i })).slice(10, -1).sort((a, b) => b.ms - a.ms).slice(0, 5);
    for (const { ms, i } of slowest) {
      console.log(`    slow stroke, ${ms.toFixed(1)} ms of CPU: ${selfTimes(events, main, 1, starts[i], starts[i + 1] ?? Infinity)}`);
    }
  }
  // The first keys warm up the code paths.
  return { latency: ((await page.evaluate('window.__latency')) as number[]).slice(10), cpu: cpu.slice(10) };
}

/**
 * The main thread's time by trace event in the window `from`..`to`, each event without the
 * events inside it (events by type, calls by function): script against the browser's own
 * style, layout and paint work. The top entries, in ms divided by `per`.
 */
function selfTimes(events: TraceEvent[], main: number | undefined, per: number, from = -Infinity, to = Infinity): string {
  const spans = events
    .filter((e) => e.ph === 'X' && e.tid === main && e.name !== 'ThreadControllerImpl::RunTask' && e.ts >= from && e.ts < to)
    .sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0));
  const self = new Map<string, number>();
  const open: { end: number; name: string }[] = [];
  const nameOf = (span: TraceEvent) =>
    span.name === 'EventDispatch'
      ? `${span.args?.data?.type}`
      : span.name === 'FunctionCall'
        ? `${span.args?.data?.functionName || '(anonymous)'}()`
        : span.name;
  for (const span of spans) {
    const dur = (span.tdur ?? span.dur ?? 0) / 1000;
    const name = nameOf(span);
    while (open.length && open.at(-1)!.end <= span.ts) open.pop();
    const parent = open.at(-1);
    if (parent) self.set(parent.name, (self.get(parent.name) ?? 0) - dur);
    self.set(name, (self.get(name) ?? 0) + dur);
    open.push({ end: span.ts + (span.dur ?? 0), name });
  }
  return [...self]
    .filter(([, ms]) => ms / per >= 0.01)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 14)
    .map(([name, ms]) => `${name} ${(ms / per).toFixed(2)}`)
    .join(', ');
}

/** The page's trace events while `action` runs. */
async function traced(page: Page, action: () => Promise<unknown>): Promise<TraceEvent[]> {
  const cdp = await page.context().newCDPSession(page);
  const events: TraceEvent[] = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...(value as unknown as TraceEvent[])));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,toplevel', transferMode: 'ReportEvents' });
  await action();
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  return events;
}

/**
 * The main thread's longest task, in CPU time, while `action` runs: what holds a frame, less
 * dependent than the frame gaps on what else the machine runs.
 */
async function longestTask(page: Page, action: () => Promise<void>): Promise<LongestTask> {
  const events = await traced(page, action);
  const main = events.find((e) => e.name === 'EventDispatch' || e.name === 'FireAnimationFrame')?.tid;
  const cpu = (t: TraceEvent) => (t.tdur ?? t.dur ?? 0) / 1000;
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && e.tid === main);
  // The browser's C++ heap sweeps its garbage in tasks of their own, whoever made the garbage.
  const sweep = Math.max(0, ...tasks.filter((t) => /sweeper/i.test(t.args?.src_file ?? '')).map(cpu));
  const longest = tasks.reduce<TraceEvent | null>((best, t) => (best === null || cpu(t) > cpu(best) ? t : best), null);
  if (!longest) return { ms: 0, holds: '', sweep };
  const holds = selfTimes(events, main, 1, longest.ts, longest.ts + (longest.dur ?? 0));
  const from = longest.args?.src_file ? `${longest.args.src_file.split('/').pop()} ${longest.args.src_func?.match(/\w+::\w+(?=\()/)?.[0] ?? ''}` : '';
  return { ms: cpu(longest), holds: holds || `nothing traced inside; posted from ${from || JSON.stringify(longest.args)}`, sweep };
}

interface LongestTask {
  ms: number;
  /** What the longest task spent its time on. */
  holds: string;
  /** The longest heap-sweep task of the browser in the same stretch (0: none). */
  sweep: number;
}

let profiling = false;

/** Runs `action` under the CPU profiler when --profile is given; prints the top self times. */
async function profiled<T>(page: Page, label: string, action: () => Promise<T>): Promise<T> {
  if (!profiling) return action();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  const result = await action();
  const { profile } = (await cdp.send('Profiler.stop')) as unknown as { profile: CpuProfile };
  await cdp.detach();
  const { byId, self, busy, total } = profileSelfTimes(profile);
  console.log(`    profile (${label}): ${busy.toFixed(0)} ms busy of ${total.toFixed(0)} ms; self time by function:`);
  for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) {
    console.log(`      ${ms.toFixed(1).padStart(8)} ms ${((100 * ms) / busy).toFixed(1).padStart(5)}%  ${key}`);
  }
  longestStretch(profile, byId);
  return result;
}

/**
 * The longest run of samples without idle between them (about one task, which is what holds a
 * frame), with the time of each function on the stack in it: what that task spends its time on.
 */
function longestStretch(profile: { samples: number[]; timeDeltas: number[] }, byId: Map<number, ProfileNode>): void {
  const parents = new Map<number, number>();
  for (const node of byId.values()) for (const child of node.children ?? []) parents.set(child, node.id);
  const idle = (id: number) => ['(idle)', '(program)'].includes(byId.get(id)!.callFrame.functionName);
  let best = { start: 0, end: 0, ms: 0 };
  let start = 0;
  let ms = 0;
  profile.samples.forEach((id, i) => {
    if (idle(id)) {
      start = i + 1;
      ms = 0;
      return;
    }
    ms += (profile.timeDeltas[i + 1] ?? 0) / 1000;
    if (ms > best.ms) best = { start, end: i + 1, ms };
  });
  const inclusive = new Map<string, number>();
  for (let i = best.start; i < best.end; i++) {
    const delta = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const seen = new Set<string>();
    for (let id: number | undefined = profile.samples[i]; id !== undefined; id = parents.get(id)) {
      const key = frameKey(byId.get(id)!.callFrame);
      if (seen.has(key) || key.startsWith('(root)')) continue;
      seen.add(key);
      inclusive.set(key, (inclusive.get(key) ?? 0) + delta);
    }
  }
  console.log(`    longest busy stretch: ${best.ms.toFixed(1)} ms; time by function on the stack:`);
  for (const [key, t] of [...inclusive].sort((a, b) => b[1] - a[1]).slice(0, 30)) {
    console.log(`      ${t.toFixed(1).padStart(8)} ms  ${key}`);
  }
}

const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(0.95 * values.length))];

/** Prints the figures; returns the keystroke-to-paint p95. */
function report({ latency, cpu }: { latency: number[]; cpu: number[] }): number {
  console.log(`    keystroke to paint:         ${stats(latency)}`);
  console.log(`    main-thread CPU per stroke: ${stats(cpu)}`);
  return p95(latency);
}

async function seed(page: Page, files: Record<string, string>): Promise<void> {
  await page.evaluate(async (files) => {
    localStorage.clear();
    const root = await navigator.storage.getDirectory();
    await root.removeEntry('vault', { recursive: true }).catch(() => undefined);
    const vault = await root.getDirectoryHandle('vault', { create: true });
    for (const [name, text] of Object.entries(files)) {
      const writable = await (await vault.getFileHandle(name, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    }
  }, files);
}

/** Puts the cursor at the end of the paragraph halfway down the note. */
async function clickMiddleParagraph(page: Page): Promise<void> {
  const paragraphs = page.locator('.ProseMirror > p');
  await paragraphs.first().waitFor();
  const middle = paragraphs.nth(Math.floor((await paragraphs.count()) / 2));
  await middle.scrollIntoViewIfNeeded();
  await middle.click();
  await page.keyboard.press('End');
}

/** The word count line once it counts the loaded note. */
async function wordCountLine(page: Page): Promise<string> {
  await page.waitForFunction(() => !document.querySelector('.word-count')?.textContent?.startsWith('0 words'));
  return (await page.locator('.word-count').textContent()) ?? '';
}

/** The longest gap between animation frames while `action` runs and for `settleMs` after it. */
async function longestFrame(page: Page, action: () => Promise<void>, settleMs: number): Promise<number> {
  await page.evaluate(() => {
    const w = window as unknown as { __frames: { last: number; longest: number; on: boolean } };
    w.__frames = { last: performance.now(), longest: 0, on: true };
    const tick = (now: number) => {
      w.__frames.longest = Math.max(w.__frames.longest, now - w.__frames.last);
      w.__frames.last = now;
      if (w.__frames.on) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await action();
  await page.waitForTimeout(settleMs);
  return page.evaluate(() => {
    const w = window as unknown as { __frames: { longest: number; on: boolean } };
    w.__frames.on = false;
    return w.__frames.longest;
  });
}

/** How long each autosave stretch of the save phase is watched. */
const SAVE_WINDOW_MS = 3000;

/**
 * Types a key every 250 ms for as long as a save stretch lasts: each key postpones the save
 * (800 ms after the last change), so none runs until the stretch is over.
 */
async function typeWithoutSave(page: Page): Promise<void> {
  const start = Date.now();
  while (Date.now() - start < SAVE_WINDOW_MS - 250) {
    await page.keyboard.press('KeyE');
    await page.waitForTimeout(250);
  }
}

async function open(page: Page, origin: string, note: string, bare = false): Promise<void> {
  await page.goto(`${origin}/${FIXTURE}?note=${note}${bare ? '&bare' : ''}`);
  await page.waitForFunction(() => (window as unknown as { __editorPage?: { ready?: boolean } }).__editorPage?.ready === true);
}

export async function main(args: string[]): Promise<void> {
  const keys = option(args, 'keys', 300);
  const words = option(args, 'words', 10_000);
  const kb = option(args, 'kb', 100);
  const saveRuns = option(args, 'save-runs', 3);
  profiling = args.includes('--profile');
  // --only rich,save,markdown runs those phases (the frame floor always runs).
  const onlyAt = args.indexOf('--only');
  const phases = onlyAt >= 0 ? args[onlyAt + 1].split(',') : ['rich', 'save', 'markdown'];
  const want = (phase: string) => phases.includes(phase);
  const outDir = mkdtempSync(join(tmpdir(), 'scrivlo-editor-bench-'));
  const profile = mkdtempSync(join(tmpdir(), 'scrivlo-editor-bench-chromium-'));
  console.log('Building the editor screen page for production...');
  // The module runner that loaded this script set a development NODE_ENV, which the build would keep.
  process.env.NODE_ENV = 'production';
  await build({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    mode: 'production',
    build: { outDir, emptyOutDir: true, minify: !profiling, rollupOptions: { input: join(process.cwd(), FIXTURE) } },
  });
  const server = await preview({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    build: { outDir },
    preview: { port: 0, host: '127.0.0.1', strictPort: false },
  });
  const origin = server.resolvedUrls?.local[0]?.replace(/\/$/, '') ?? '';
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${origin}/${FIXTURE}`);
    const long = noteBody(words);
    const big = bodyOfSize(kb);
    await seed(page, { 'long.md': noteFile('long', long), 'big.md': noteFile('big', big) });

    console.log('\nFrame floor: a bare text area on the same page');
    await page.evaluate(() => {
      const area = document.createElement('textarea');
      area.id = 'floor';
      document.body.prepend(area);
    });
    await page.focus('#floor');
    const floorRun = await typeAndMeasure(page, keys, 'typing');
    const floor = report(floorRun);

    if (want('rich')) {
      console.log(`\nRich Text, ${words.toLocaleString('en-US')}-word note`);
      await open(page, origin, 'long', true);
      await clickMiddleParagraph(page);
      const bare = report(await typeAndMeasure(page, keys, 'baseline: the bare editor of the same schema, no screen around it'));
      // The browser's own share: the same blocks in an editable element with no script behind it.
      await page.evaluate(() => {
        const editor = document.querySelector('.ProseMirror') as HTMLElement;
        const plain = document.createElement('div');
        plain.className = editor.className;
        plain.innerHTML = editor.innerHTML;
        plain.contentEditable = 'true';
        editor.replaceWith(plain);
      });
      await clickMiddleParagraph(page);
      const plain = report(await typeAndMeasure(page, keys, 'baseline: a plain editable element holding the same blocks, no script'));
      await open(page, origin, 'long');
      console.log(`  (${await wordCountLine(page)})`);
      await clickMiddleParagraph(page);
      const screen = report(await typeAndMeasure(page, keys, 'the editor screen, typing in the middle of the note'));
      console.log(`  p95 ${screen.toFixed(1)} ms; baseline, bare editor: ${bare.toFixed(1)} ms; ratio ${(screen / bare).toFixed(2)}; goal p95 <= 16 ms`);
      console.log(`  plain editable element: p95 ${plain.toFixed(1)} ms; screen ratio to it ${(screen / plain).toFixed(2)}, bare editor ${(bare / plain).toFixed(2)}`);
    }
    if (!want('save') && !want('markdown')) return;

    await open(page, origin, 'big');
    const size = await wordCountLine(page);
    const workerTrouble: string[] = [];
    page.on('console', (message) => {
      if (message.text().startsWith('Markdown worker')) workerTrouble.push(message.text());
    });
    await clickMiddleParagraph(page);
    /**
     * Longest frame of autosaves, each after one keystroke, beside an idle stretch and beside
     * stretches of the same length of steady typing that no save falls in (each key postpones the
     * save): a browser heap sweep that lands in a save's stretch shows there too if it is not the
     * save's. The two kinds of stretch take turns.
     */
    const autosaves = async (label: string) => {
      const idle = await longestFrame(page, async () => undefined, SAVE_WINDOW_MS);
      const saves: { frame: number; task: LongestTask }[] = [];
      const typing: { frame: number; task: LongestTask }[] = [];
      for (let i = 0; i < saveRuns; i++) {
        let frame = 0;
        const task = await longestTask(page, async () => {
          frame = await longestFrame(page, () => typeWithoutSave(page), 0);
        });
        typing.push({ frame, task });
        // The save those keys postponed runs now, outside any measured stretch.
        await page.waitForTimeout(SAVE_WINDOW_MS);
        const saveTask = await longestTask(page, async () => {
          frame = await profiled(page, 'one autosave', () => longestFrame(page, () => page.keyboard.press('KeyE'), SAVE_WINDOW_MS));
        });
        saves.push({ frame, task: saveTask });
      }
      const save = Math.max(...saves.map((s) => s.frame));
      const typed = Math.max(...typing.map((s) => s.frame));
      const list = (values: number[]) => values.map((v) => v.toFixed(1)).join(', ');
      const frames = (runs: typeof saves) => list(runs.map((r) => r.frame));
      const tasks = (runs: typeof saves) => list(runs.map((r) => r.task.ms));
      const sweeps = (runs: typeof saves) => list(runs.map((r) => r.task.sweep));
      console.log(`\nAutosave of the ${size} note (${label}): longest frame while it saves (${SAVE_WINDOW_MS / 1000} s stretches)`);
      console.log(`  saving: ${save.toFixed(1)} ms (runs: ${frames(saves)}); baseline, idle: ${idle.toFixed(1)} ms; ratio ${(save / idle).toFixed(2)}; goal <= 16 ms beyond a frame`);
      console.log(`  typing with no save: ${typed.toFixed(1)} ms (runs: ${frames(typing)}); ratio of saving to it ${(save / typed).toFixed(2)}`);
      console.log(`  longest main-thread task (CPU): saving ${tasks(saves)} ms; typing with no save ${tasks(typing)} ms`);
      console.log(`  longest heap-sweep task of the browser (CPU, 0 none): saving ${sweeps(saves)} ms; typing with no save ${sweeps(typing)} ms`);
      saves.forEach(({ task }, i) => console.log(`    saving, run ${i + 1}, ${task.ms.toFixed(1)} ms, by trace event (self, ms): ${task.holds}`));
      typing.forEach(({ task }, i) => console.log(`    typing, run ${i + 1}, ${task.ms.toFixed(1)} ms, by trace event (self, ms): ${task.holds}`));
      console.log(`  conversion: ${workerTrouble.length ? `on the page's thread (${workerTrouble.join('; ')})` : 'in the worker'}`);
    };
    if (want('save')) await autosaves('Rich Text');
    await page.evaluate('window.__editorPage.stores.ui.setState({ editorMode: "markdown", showMarkdownPreview: false })');
    await page.locator('.markdown-editor').waitFor();
    const caretInMiddle = async () => {
      await page.locator('.markdown-editor').click();
      await page.locator('.markdown-editor').evaluate((el) => {
        const area = el as HTMLTextAreaElement;
        area.setSelectionRange(area.value.length / 2, area.value.length / 2);
      });
    };
    if (want('save')) {
      await caretInMiddle();
      await autosaves('Markdown mode');
    }
    if (!want('markdown')) return;
    const markdownLength = await page.locator('.markdown-editor').evaluate((el) => (el as HTMLTextAreaElement).value.length);
    console.log(`\nMarkdown mode, ${(markdownLength / 1024).toFixed(0)} KB note (${size})`);
    const conversion = (await page.evaluate(() => {
      const w = window as unknown as { __editorPage: { markdownToHtml: (s: string) => string } };
      const text = (document.querySelector('.markdown-editor') as HTMLTextAreaElement).value;
      const times: number[] = [];
      for (let i = 0; i < 40; i++) {
        const edited = `${text.slice(0, text.length / 2)}${'x'.repeat(i)}${text.slice(text.length / 2)}`;
        const t = performance.now();
        w.__editorPage.markdownToHtml(edited);
        times.push(performance.now() - t);
      }
      return times.slice(5);
    })) as number[];
    console.log(`  Markdown to editor HTML, per conversion: ${stats(conversion)}`);
    console.log('    (run when a save reads the text and, deferred, by the Preview; not on every keystroke)');
    await caretInMiddle();
    const markdownRun = await typeAndMeasure(page, keys, 'typing in Markdown mode');
    report(markdownRun);
    // The same text in a bare text area of the same box, font and wrapping laid over the screen:
    // what the browser itself spends on it.
    await page.locator('.markdown-editor').evaluate((el) => {
      const source = el as HTMLTextAreaElement;
      const area = document.createElement('textarea');
      area.id = 'floor-full';
      area.value = source.value;
      area.wrap = source.wrap;
      area.autocomplete = source.autocomplete;
      area.spellcheck = source.spellcheck;
      const box = source.getBoundingClientRect();
      const style = getComputedStyle(source);
      area.setAttribute(
        'style',
        `position:fixed;left:${box.left}px;top:${box.top}px;width:${box.width}px;height:${box.height}px;z-index:1000;` +
          `box-sizing:border-box;margin:0;border:0;resize:none;padding:${style.padding};font:${style.font};` +
          `line-height:${style.lineHeight};tab-size:${style.tabSize};font-variant-ligatures:none`,
      );
      document.body.append(area);
      area.focus();
      area.setSelectionRange(area.value.length / 2, area.value.length / 2);
    });
    const fullFloorRun = await typeAndMeasure(page, keys, 'baseline: a bare text area holding the same text');
    report(fullFloorRun);
    // The goal is against the empty text area; the one holding the text shows what the browser
    // itself spends on that much text.
    const against = (label: string, run: { latency: number[]; cpu: number[] }, goal = '') =>
      console.log(
        `    ${label}: p95 ${p95(run.latency).toFixed(1)} ms, CPU p95 ${p95(run.cpu).toFixed(1)} ms; ` +
          `ratio ${(p95(markdownRun.latency) / p95(run.latency)).toFixed(2)} (CPU ${(p95(markdownRun.cpu) / p95(run.cpu)).toFixed(2)})${goal}`,
      );
    console.log(`  Markdown mode: p95 ${p95(markdownRun.latency).toFixed(1)} ms, CPU p95 ${p95(markdownRun.cpu).toFixed(1)} ms`);
    against('baseline, empty bare text area', floorRun, '; goal <= 1.5');
    against('baseline, bare text area holding the same text', fullFloorRun);
    await page.locator('#floor-full').evaluate((el) => el.remove());
    await page.evaluate('window.__editorPage.stores.ui.setState({ showMarkdownPreview: true })');
    await page.locator('.markdown-preview').waitFor();
    await page.locator('.markdown-editor').click();
    const preview = report(await typeAndMeasure(page, keys, 'typing in Preview mode'));
    console.log(`  p95 ${preview.toFixed(1)} ms; baseline, bare text area: ${floor.toFixed(1)} ms; ratio ${(preview / floor).toFixed(2)}`);
  } finally {
    await context.close().catch(() => undefined);
    await new Promise<void>((resolve) => server.httpServer.close(() => resolve()));
    rmSync(profile, { recursive: true, force: true });
    rmSync(outDir, { recursive: true, force: true });
  }
}
