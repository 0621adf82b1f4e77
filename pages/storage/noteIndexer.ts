// Reading note files into index entries: one file, or a whole vault with bounded concurrency.
import type { FsAdapter } from '../bridge/fsAdapter';
import { baseName, parseNoteFile, stripMarkdown, type NoteFrontmatter } from './format';
import { mapLimit } from './concurrency';
import type { IndexEntry } from './noteIndex';
import { noteMetaFromPlainText } from './notePreview';
import { fullPath } from './vaultPaths';

/** File reads in flight at once while a vault is indexed. */
export const READ_CONCURRENCY = 24;
/** Notes above this many characters are indexed, with a warning that they are slow to open. */
const LARGE_NOTE_CHARS = 10 * 1024 * 1024;

/** An index entry with the plain text of its body, for the search cache. */
export interface IndexedNote extends IndexEntry {
  plaintext: string;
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
  const full = fullPath(root, path);
  const text = await fs.readFile(full);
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
  const plaintext = stripMarkdown(parsed.body);
  return { path, frontmatter, meta: noteMetaFromPlainText(path, frontmatter, parsed.title, plaintext), plaintext };
}

/** `readNoteFile` that warns and gives null instead of failing. */
export async function tryReadNoteFile(fs: FsAdapter, root: string, path: string): Promise<IndexedNote | null> {
  try {
    return await readNoteFile(fs, root, path);
  } catch (error) {
    console.warn(`Failed to index file: ${path}`, error);
    return null;
  }
}

/** Reads every file of `paths`; the result is aligned with `paths` (null for a failed file). */
export async function readNoteFiles(
  fs: FsAdapter,
  root: string,
  paths: readonly string[],
  onProgress?: ProgressListener,
): Promise<(IndexedNote | null)[]> {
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
  return mapLimit(paths, READ_CONCURRENCY, async (path) => {
    const note = await tryReadNoteFile(fs, root, path);
    done += 1;
    report();
    return note;
  });
}
