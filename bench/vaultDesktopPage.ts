// Runs inside the desktop host's web view (bundled and injected by bench/vault-desktop.mjs):
// raw reads through the real bridge, then the real opening of the vault and searches.
import { DesktopFsAdapter } from '../pages/bridge/desktopFsAdapter';
import { hostInvoke } from '../pages/bridge/hostInvoke';
import { CacheProvider } from '../pages/storage/cacheProvider';
import { mapLimit } from '../pages/storage/concurrency';
import { FileSystemProvider } from '../pages/storage/fileSystemProvider';
import { prepareSteps, type Steps } from './vaultPhases';
import { parseNoteFile, stripMarkdown } from '../pages/storage/format';
import { listNoteFiles } from '../pages/storage/vaultWalker';
import * as plainSteps from './zz-plain-tmp';

/** Every `fs.readTextFile` of `paths`, `inFlight` at once; wall ms. */
async function readEach(paths: string[], inFlight: number): Promise<number> {
  const started = performance.now();
  await mapLimit(paths, inFlight, (path) => hostInvoke('fs.readTextFile', { path }));
  return performance.now() - started;
}

/** `fs.readTextFiles` in batches of `size`, `inFlight` batches at once; wall ms, or null without the method. */
async function readBatched(paths: string[], size: number, inFlight: number): Promise<number | null> {
  const batches: string[][] = [];
  for (let i = 0; i < paths.length; i += size) batches.push(paths.slice(i, i + size));
  const started = performance.now();
  try {
    await mapLimit(batches, inFlight, (batch) => hostInvoke('fs.readTextFiles', { paths: batch }));
  } catch (error) {
    if (/Unknown method|not permitted/.test(String((error as Error).message))) return null;
    throw error;
  }
  return performance.now() - started;
}

let provider: FileSystemProvider | null = null;
let steps: Steps | null = null;
let started = 0;

/** Opens the vault; resolves when it is open (the cache may still be being written). */
async function open(dir: string) {
  provider = new FileSystemProvider(new DesktopFsAdapter(), new CacheProvider());
  started = performance.now();
  await provider.initialize(dir);
  return { notes: provider.getNotes().length, open: performance.now() - started };
}

/** Time from the start of the opening until the search cache was written. */
async function cacheWritten() {
  await provider!.whenCacheWritten();
  return performance.now() - started;
}

async function search(queries: [string, string][]) {
  const searches: [string, string, number, number][] = [];
  for (const [label, query] of queries) {
    await provider!.searchNotes(query);
    const t = performance.now();
    let found = 0;
    for (let i = 0; i < 10; i++) found = (await provider!.searchNotes(query)).length;
    searches.push([label, query, (performance.now() - t) / 10, found]);
  }
  return searches;
}

(window as unknown as { __vaultBench: unknown }).__vaultBench = { stripProbe: async (dir: string) => {
    const fs = new DesktopFsAdapter();
    const paths = (await listNoteFiles(fs, dir, [])).slice(0, 3000).map((p) => `${dir}/${p}`);
    const texts = (await fs.readFiles(paths)) as string[];
    const bodies = texts.map((t) => parseNoteFile(t).body);
    const ascii = bodies.map((b) => b.replace(/[^\x00-\x7f]/g, 'x'));
    const latin = bodies.map((b) => JSON.parse(JSON.stringify(b).replace(/[\u0080-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'))) as string);
    const time = (fn: () => unknown) => { let best = Infinity; for (let i = 0; i < 3; i++) { const t = performance.now(); fn(); best = Math.min(best, performance.now() - t); } return Math.round(best); };
    return {
      stripReal: time(() => bodies.forEach(stripMarkdown)), stripAscii: time(() => ascii.forEach(stripMarkdown)), stripCopy: time(() => latin.forEach(stripMarkdown)),
      lowerReal: time(() => bodies.forEach((b) => b.toLowerCase())), lowerAscii: time(() => ascii.forEach((b) => b.toLowerCase())),
      indexOfReal: time(() => bodies.forEach((b) => { for (let i = b.indexOf('*'); i >= 0; i = b.indexOf('*', i + 1)); })),
      lowerLatin: time(() => latin.forEach((b) => b.toLowerCase())),
      includesReal: time(() => bodies.forEach((b) => b.includes('\u2028'))),
      includesLatin: time(() => latin.forEach((b) => b.includes('\u2028'))),
      indexOfAscii: time(() => ascii.forEach((b) => { for (let i = b.indexOf('*'); i >= 0; i = b.indexOf('*', i + 1)); })),
      steps: (() => {
        let cur = bodies.map((b) => b);
        const out: Record<string, number> = {};
        const step = (name: string, fn: (t: string) => string) => { const t = performance.now(); const next = cur.map(fn); out[name] = Math.round(performance.now() - t); cur = next; };
        step('heading', plainSteps.removeHeadingMarks); step('rule', plainSteps.removeRuleLines);
        step('bold', (t) => plainSteps.unwrapPairs(t, '**')); step('italic', (t) => plainSteps.unwrapPairs(t, '*')); step('strike', (t) => plainSteps.unwrapPairs(t, '~~'));
        step('fence', (t) => plainSteps.removeFences(t).text); step('code', (t) => plainSteps.unwrapPairs(t, '`'));
        step('image', (t) => plainSteps.replaceBracketed(t, '![')); step('link', (t) => plainSteps.replaceBracketed(t, '['));
        step('tags', (t) => plainSteps.removeTags(t).text); step('blank', plainSteps.collapseBlankLines); step('trim', (t) => t.trim());
        return out;
      })(),
      nonAscii: bodies.filter((b) => /[^\x00-\x7f]/.test(b)).length,
    };
  }, probe: async (q: string) => {
    const cache = (provider as unknown as { cache: { sortedEntries(): Promise<{ text: string; title: string; tags: string[] }[]> } }).cache;
    const entries = await cache.sortedEntries();
    const time = (fn: () => unknown) => { let best = Infinity; for (let i = 0; i < 5; i++) { const t = performance.now(); fn(); best = Math.min(best, performance.now() - t); } return best; };
    const copies = entries.map((e) => (' ' + e.text).slice(1));
    const flat = entries.map((e) => JSON.parse(JSON.stringify(e.text)) as string);
    return { search: time(() => provider!.searchNotes(q)), loop: time(() => entries.filter((e) => e.text.indexOf(q) !== -1)), titles: time(() => entries.filter((e) => e.title.includes(q) || e.tags.some((t) => t.includes(q)))), copies: time(() => copies.filter((t) => t.indexOf(q) !== -1)), flat: time(() => flat.filter((t) => t.indexOf(q) !== -1)) };
  }, readEach, readBatched, open, cacheWritten, search, prepareSteps: async (dir: string) => {
    steps = await prepareSteps(new DesktopFsAdapter(), dir);
  }, step: (name: Parameters<Steps['run']>[0]) => steps!.run(name) };
