// Reading note files into index entries: one file, or a whole vault with bounded concurrency.
import type { FsAdapter } from '../bridge/fsAdapter';
import { baseName, buildNoteMeta, parseNoteFile, stripMarkdown, type NoteFrontmatter } from './format';
import { mapLimit } from './concurrency';
import type { IndexEntry } from './noteIndex';
import { noteMetaFromPlainText } from './notePreview';
import { fullPath } from './vaultPaths';

/** File reads in flight at once while a vault is indexed, for adapters that read one by one. */
export const READ_CONCURRENCY = 24;
/** Files per call for adapters that read many at once (the desktop host). */
export const READ_BATCH = 200;
/** Batched reads in flight: the host reads the next batches while the page parses one. */
const BATCHES_IN_FLIGHT = 3;
/** Notes above this many characters are indexed, with a warning that they are slow to open. */
const LARGE_NOTE_CHARS = 10 * 1024 * 1024;

/** An index entry with the plain text of its body, for the search cache. */
export interface IndexedNote extends IndexEntry {
  plaintext: string;
}

/** An index entry with its body, whose plain text is only needed later (for the search cache). */
export interface ReadNote extends IndexEntry {
  body: string;
}

export interface IndexProgress {
  /** Note files read so far. */
  done: number;
  total: number;
}

export type ProgressListener = (progress: IndexProgress) => void;

/**
 * Text that cannot be a note: a binary file named ".md", or bytes that are not UTF-8 (which a
 * rewrite would replace with U+FFFD). Such files are left out of the index, and so never
 * rewritten.
 */
async function checkText(fs: FsAdapter, path: string, text: string): Promise<void> {
  if (text.includes('\0')) throw new Error('The file holds binary data, not text');
  if (text.includes('\uFFFD')) {
    const bytes = await fs.readBinaryFile(path);
    try {
      new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      throw new Error('The file is not valid UTF-8 text');
    }
  }
}

/** Reads and parses one note file (vault-relative `path`). Fails when it cannot be a note. */
export async function readNoteFile(fs: FsAdapter, root: string, path: string): Promise<IndexedNote> {
  const { body, frontmatter, title } = await parseNoteText(fs, root, path, await fs.readFile(fullPath(root, path)));
  const plaintext = stripMarkdown(body);
  return { path, frontmatter, meta: noteMetaFromPlainText(path, frontmatter, title, plaintext), plaintext };
}

/** Parses the text of a note file already read; the preview comes from the start of the body. */
async function noteFromText(fs: FsAdapter, root: string, path: string, text: string): Promise<ReadNote> {
  const { body, frontmatter, title } = await parseNoteText(fs, root, path, text);
  return { path, frontmatter, meta: buildNoteMeta(path, frontmatter, body, title), body };
}

/** Front matter (made up from the file's times when there is none), body and title. */
async function parseNoteText(fs: FsAdapter, root: string, path: string, text: string) {
  const full = fullPath(root, path);
  await checkText(fs, full, text);
  const parsed = parseNoteFile(text, baseName(path));
  let frontmatter: NoteFrontmatter | null = parsed.frontmatter;
  if (!frontmatter) {
    let created: string;
    let modified: string;
    try {
      const status = await fs.stat(full);
      created = status.createdAt.toISOString();
      modified = status.modifiedAt.toISOString();
    } catch {
      created = modified = new Date().toISOString();
    }
    frontmatter = { id: crypto.randomUUID(), created, modified };
  }
  if (text.length > LARGE_NOTE_CHARS) {
    console.warn(`Note file is very large (${(text.length / 1048576).toFixed(1)} MB) and may be slow to open: ${path}`);
  }
  return { body: parsed.body, frontmatter, title: parsed.title };
}

/** `readNoteFile` that warns and gives null instead of failing. */
export async function tryReadNoteFile(fs: FsAdapter, root: string, path: string): Promise<IndexedNote | null> {
  return skipOnFailure(path, () => readNoteFile(fs, root, path));
}

async function skipOnFailure<T>(path: string, index: () => Promise<T>): Promise<T | null> {
  try {
    return await index();
  } catch (error) {
    console.warn(`Failed to index file: ${path}`, error);
    return null;
  }
}

/**
 * Reads `paths` a batch per adapter call, each note parsed as soon as its batch is in. A batch
 * whose call fails as a whole is read again file by file, so each file gets its own outcome.
 */
async function readBatched(
  fs: FsAdapter,
  readFiles: NonNullable<FsAdapter['readFiles']>,
  root: string,
  paths: readonly string[],
  onRead: () => void,
): Promise<(ReadNote | null)[]> {
  const results = new Array<ReadNote | null>(paths.length).fill(null);
  const size = fs.readBatchSize ?? READ_BATCH;
  const batches: number[] = [];
  for (let start = 0; start < paths.length; start += size) batches.push(start);
  await mapLimit(batches, BATCHES_IN_FLIGHT, async (start) => {
    const batch = paths.slice(start, start + size);
    let texts: (string | Error)[] | null = null;
    try {
      texts = await readFiles(batch.map((path) => fullPath(root, path)));
    } catch (error) {
      console.warn('Batched read failed; reading the files one by one:', error);
    }
    for (let i = 0; i < batch.length; i++) {
      const text = texts?.[i];
      const path = batch[i];
      results[start + i] = await skipOnFailure(path, async () => {
        if (text instanceof Error) throw text;
        return noteFromText(fs, root, path, text ?? (await fs.readFile(fullPath(root, path))));
      });
      onRead();
    }
  });
  return results;
}

/**
 * Reads every file of `paths`; the result is aligned with `paths` (null for a failed file).
 * Bodies are kept as they are: their plain text is taken later by `plainTexts`.
 */
export async function readNoteFiles(
  fs: FsAdapter,
  root: string,
  paths: readonly string[],
  onProgress?: ProgressListener,
): Promise<(ReadNote | null)[]> {
  const total = paths.length;
  let done = 0;
  let reported = 0;
  const report = () => {
    // A few dozen updates are plenty for a progress line; one per file would flood the screen.
    if (!onProgress || (done !== total && Date.now() - reported < 100)) return;
    reported = Date.now();
    try {
      onProgress({ done, total });
    } catch (error) {
      console.warn('Indexing progress listener failed:', error);
    }
  };
  report();
  const onRead = () => {
    done += 1;
    report();
  };
  if (fs.readFiles) return readBatched(fs, fs.readFiles.bind(fs), root, paths, onRead);
  return mapLimit(paths, READ_CONCURRENCY, async (path) => {
    const note = await skipOnFailure(path, async () => noteFromText(fs, root, path, await fs.readFile(fullPath(root, path))));
    onRead();
    return note;
  });
}

/** Notes whose plain text is taken between two turns of the event loop. */
const PLAIN_TEXT_SLICE = 250;

/** The next turn of the event loop; a message is not slowed down in a background tab as a timer is. */
function nextTurn(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * The plain text of every body, in order; a slice at a time with the event loop free in
 * between, so that the page stays responsive while a large vault is prepared for search.
 */
export async function plainTexts(bodies: readonly string[]): Promise<string[]> {
  const out: string[] = [];
  for (let start = 0; start < bodies.length; start += PLAIN_TEXT_SLICE) {
    if (start > 0) await nextTurn();
    for (const body of bodies.slice(start, start + PLAIN_TEXT_SLICE)) {
      try {
        out.push(stripMarkdown(body));
      } catch {
        out.push('');
      }
    }
  }
  return out;
}
