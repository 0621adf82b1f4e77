// Runs inside the desktop host's web view (bundled and injected by bench/vault-desktop.mjs):
// raw reads through the real bridge, the real opening of the vault and searches, and the steps
// of the opening one by one.
import { DesktopFsAdapter } from '../pages/bridge/desktopFsAdapter';
import { hostInvoke } from '../pages/bridge/hostInvoke';
import { CacheProvider } from '../pages/storage/cacheProvider';
import { mapLimit } from '../pages/storage/concurrency';
import { FileSystemProvider } from '../pages/storage/fileSystemProvider';
import { prepareSteps, type Steps } from './vaultPhases';

/** Every `fs.readTextFile` of `paths`, `inFlight` at once; wall ms. */
async function readEach(paths: string[], inFlight: number): Promise<number> {
  const started = performance.now();
  await mapLimit(paths, inFlight, (path) => hostInvoke('fs.readTextFile', { path }));
  return performance.now() - started;
}

/**
 * `fs.readTextFiles` in batches of `size`, `inFlight` batches at once, or null without the
 * method. Beside the wall time, what the page itself spends on the replies, measured afterwards
 * on the same texts: parsing them as the bridge's JSON text, and decoding them from UTF-8 bytes.
 */
async function readBatched(paths: string[], size: number, inFlight: number) {
  const batches: string[][] = [];
  for (let i = 0; i < paths.length; i += size) batches.push(paths.slice(i, i + size));
  const replies: unknown[] = [];
  const started = performance.now();
  try {
    await mapLimit(batches, inFlight, async (batch) => {
      replies.push(await hostInvoke('fs.readTextFiles', { paths: batch }));
    });
  } catch (error) {
    if (/Unknown method|not permitted/.test(String((error as Error).message))) return null;
    throw error;
  }
  const wall = performance.now() - started;
  // The reply envelope as the host writes it: non-ASCII escaped.
  const texts = replies.map((ok) => JSON.stringify({ id: 1, ok }).replace(/[\u0080-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`));
  let t = performance.now();
  for (const text of texts) JSON.parse(text);
  const parse = performance.now() - t;
  const encoder = new TextEncoder();
  const bytes = replies.map((ok) => (ok as { text?: string }[]).map((file) => encoder.encode(file.text ?? '')));
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  t = performance.now();
  for (const batch of bytes) for (const file of batch) decoder.decode(file);
  const decode = performance.now() - t;
  return { wall, parse, decode, mb: texts.reduce((sum, text) => sum + text.length, 0) / 1048576 };
}

let provider: FileSystemProvider | null = null;
let steps: Steps | null = null;
let started = 0;

/** Opens the vault; resolves when it is open (the search cache may still be being filled). */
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

(window as unknown as { __vaultBench: unknown }).__vaultBench = {
  readEach,
  readBatched,
  open,
  cacheWritten,
  search,
  prepareSteps: async (dir: string) => {
    steps = await prepareSteps(new DesktopFsAdapter(), dir);
  },
  step: (name: Parameters<Steps['run']>[0]) => steps!.run(name),
};
