// The steps of opening a vault, each run alone over texts already in memory, so that each can
// be timed (and, in the web view, its CPU time read from outside) on its own:
//   const steps = await prepareSteps(fs, root); for (const name of STEP_NAMES) await steps.run(name);
import type { FsAdapter } from '../pages/bridge/fsAdapter';
import { baseName, extractPreview, extractTitle, parseNoteFile, previewOfPlainText, readFrontMatter, splitFrontMatter, stripMarkdown } from '../pages/storage/format';
import { CacheProvider, type CacheEntry } from '../pages/storage/cacheProvider';
import { plainTexts, readNoteFiles } from '../pages/storage/noteIndexer';
import { listNoteFiles } from '../pages/storage/vaultWalker';

export const STEP_NAMES = [
  'walk',
  'readAll',
  'splitFrontMatter',
  'readFrontMatter',
  'parseNoteFile',
  'extractTitle',
  'stripMarkdown',
  'preview',
  'previewFromBody',
  'lowerCase',
  'readAndIndex',
  'plainTexts',
  'cacheHandOver',
] as const;

export interface Steps {
  /** Runs one step; wall ms. */
  run(name: (typeof STEP_NAMES)[number]): Promise<number>;
}

export async function prepareSteps(fs: FsAdapter, root: string): Promise<Steps> {
  const paths = await listNoteFiles(fs, root, []);
  const full = paths.map((path) => `${root}/${path}`);
  const readAll = async () => (fs.readFiles ? fs.readFiles(full) : Promise.all(full.map((path) => fs.readFile(path))));
  const texts = (await readAll()).filter((text): text is string => typeof text === 'string');
  const bodies = texts.map((text) => parseNoteFile(text).body);
  const plain = bodies.map(stripMarkdown);
  const raws = texts.map((text) => splitFrontMatter(text).raw ?? '');
  const read = (await readNoteFiles(fs, root, paths)).filter((note) => note !== null);
  const stripped = await plainTexts(read.map((note) => note.body));
  const entries: CacheEntry[] = read.map((note, i) => ({ metadata: note.meta, plaintext: stripped[i], filePath: note.path }));
  const steps: Record<(typeof STEP_NAMES)[number], () => unknown> = {
    walk: () => listNoteFiles(fs, root, []),
    readAll,
    splitFrontMatter: () => texts.forEach((text) => splitFrontMatter(text)),
    readFrontMatter: () => raws.forEach((raw) => readFrontMatter(raw, '')),
    parseNoteFile: () => texts.forEach((text, i) => parseNoteFile(text, baseName(paths[i]))),
    extractTitle: () => bodies.forEach((body) => extractTitle(body)),
    stripMarkdown: () => bodies.forEach((body) => stripMarkdown(body)),
    preview: () => plain.forEach((text) => previewOfPlainText(text)),
    previewFromBody: () => bodies.forEach((body) => extractPreview(body)),
    lowerCase: () => plain.forEach((text) => text.toLowerCase()),
    readAndIndex: () => readNoteFiles(fs, root, paths),
    plainTexts: () => plainTexts(read.map((note) => note.body)),
    // Until the records are handed over; the transaction then goes on in the background.
    cacheHandOver: async () => {
      const cache = new CacheProvider();
      const rebuild = cache.startRebuild(entries);
      await cache.search('\u0000');
      return rebuild.written;
    },
  };
  let pending: Promise<unknown> = Promise.resolve();
  return {
    async run(name) {
      await pending;
      const started = performance.now();
      const result = await steps[name]();
      const ms = performance.now() - started;
      pending = name === 'cacheHandOver' ? (result as Promise<void>) : Promise.resolve();
      return ms;
    },
  };
}
