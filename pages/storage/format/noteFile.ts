// Note files: Markdown with a front matter of identity, tags, flags and dates. Reading fills
// in what is missing (a new id, the time of reading) and keeps every key it does not know;
// writing puts our keys first, in a fixed order, then the others in their original order.

import { FrontMatterError, readFrontMatter, splitFrontMatter, writeFrontMatter } from './frontMatter';
import { extractTitle } from './title';
import { extractPreview } from './plainText';
import { parentPath } from './fileNames';
import type { NoteFrontmatter, NoteMeta, ParsedNoteFile } from './types';

export { FrontMatterError };

/** Our keys, in the order they are written. */
export const FRONTMATTER_KEYS = [
  'id',
  'tags',
  'pinned',
  'archived',
  'locked',
  'fontFamily',
  'coverImage',
  'created',
  'modified',
] as const;

const OUR_KEYS: ReadonlySet<string> = new Set(FRONTMATTER_KEYS);

export interface ParseNoteFileOptions {
  /** Id for a front matter without one. Default: a random UUID. */
  newId?: () => string;
  /** Time of this reading for missing dates. Default: now. */
  now?: () => string;
}

function setOwn(target: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(target, key, { value, enumerable: true, writable: true, configurable: true });
}

function scalarText(value: unknown): string | null {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return String(value);
  if (value instanceof Date) return value.toISOString();
  return null;
}

function timestamp(value: unknown, fallback: () => string): string {
  if (value instanceof Date) return value.toISOString();
  return typeof value === 'string' && value ? value : fallback();
}

function toFrontmatter(data: Record<string, unknown>, options: ParseNoteFileOptions): NoteFrontmatter {
  const now = options.now ?? (() => new Date().toISOString());
  const newId = options.newId ?? (() => crypto.randomUUID());
  // Our keys whose value has a type we cannot use: kept as they are so a rewrite drops nothing.
  const odd = new Set<string>();
  const keepOdd = (key: string) => {
    if (data[key] !== null && data[key] !== undefined) odd.add(key);
  };

  const id = scalarText(data.id);
  const fm: NoteFrontmatter = {
    id: id && id.trim() ? id : newId(),
    created: timestamp(data.created, now),
    modified: timestamp(data.modified, now),
  };
  if (Array.isArray(data.tags)) {
    const tags = data.tags.map(scalarText).filter((t): t is string => t !== null);
    if (tags.length > 0) fm.tags = tags;
  } else keepOdd('tags');
  for (const [key, field] of [['pinned', 'pinned'], ['archived', 'archived'], ['locked', 'locked']] as const) {
    if (data[key] === true) fm[field] = true;
    else if (typeof data[key] !== 'boolean') keepOdd(key);
  }
  for (const key of ['fontFamily', 'coverImage'] as const) {
    const value = data[key];
    if (typeof value === 'string') fm[key] = value;
    else keepOdd(key);
  }
  const extra: Record<string, unknown> = {};
  for (const key of Object.keys(data)) {
    if (!OUR_KEYS.has(key) || odd.has(key)) setOwn(extra, key, data[key]);
  }
  if (Object.keys(extra).length > 0) fm.extra = extra;
  return fm;
}

/**
 * Splits a note file into front matter, body and title. Throws `FrontMatterError`, naming the
 * reason, when the front matter cannot be read; callers must then leave the file untouched.
 */
export function parseNoteFile(text: string, fileName?: string, options: ParseNoteFileOptions = {}): ParsedNoteFile {
  // Checked first: a regular expression over every file of a large vault costs its opening.
  const unmarked = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const normalized = unmarked.includes('\r') ? unmarked.replace(/\r\n/g, '\n') : unmarked;
  const split = splitFrontMatter(normalized);
  const data = split.raw === null ? null : readFrontMatter(split.raw, split.language);
  return {
    frontmatter: data ? toFrontmatter(data, options) : null,
    body: split.body.trim(),
    title: extractTitle(split.body, fileName),
  };
}

/** The keys to write, ours first in their fixed order, each only when it has a value to write. */
function frontmatterData(fm: NoteFrontmatter): Record<string, unknown> {
  const data: Record<string, unknown> = {};
  setOwn(data, 'id', fm.id);
  if (fm.tags && fm.tags.length > 0) setOwn(data, 'tags', [...fm.tags]);
  if (fm.pinned === true) setOwn(data, 'pinned', true);
  if (fm.archived === true) setOwn(data, 'archived', true);
  if (fm.locked === true) setOwn(data, 'locked', true);
  if (fm.fontFamily) setOwn(data, 'fontFamily', fm.fontFamily);
  if (fm.coverImage) setOwn(data, 'coverImage', fm.coverImage);
  setOwn(data, 'created', fm.created);
  setOwn(data, 'modified', fm.modified);
  for (const [key, value] of Object.entries(fm.extra ?? {})) {
    if (value !== undefined && !Object.hasOwn(data, key)) setOwn(data, key, value);
  }
  return data;
}

/** The file text: front matter between "---" lines, then the body, ending with "\n". */
export function serializeNoteFile(frontmatter: NoteFrontmatter, body: string): string {
  const text = body.replace(/\r\n/g, '\n');
  const ending = text === '' || text.endsWith('\n') ? '' : '\n';
  return `---\n${writeFrontMatter(frontmatterData(frontmatter))}---\n${text}${ending}`;
}

/** The index record of a note file at vault-relative `filePath`. */
export function buildNoteMeta(filePath: string, frontmatter: NoteFrontmatter, body: string, title: string): NoteMeta {
  const meta: NoteMeta = {
    id: frontmatter.id,
    title,
    folderPath: parentPath(filePath),
    tags: frontmatter.tags ? [...frontmatter.tags] : [],
    isPinned: frontmatter.pinned === true,
    isArchived: frontmatter.archived === true,
    isLocked: frontmatter.locked === true,
    createdAt: frontmatter.created,
    updatedAt: frontmatter.modified,
    preview: extractPreview(body),
  };
  if (frontmatter.fontFamily) meta.fontFamily = frontmatter.fontFamily;
  if (frontmatter.coverImage) meta.coverImage = frontmatter.coverImage;
  return meta;
}
