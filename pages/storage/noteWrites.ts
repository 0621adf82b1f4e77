// Creating, updating and trashing notes: the file work, then the index and the cache.
import { htmlToMarkdownOffThread, plainTextOffThread } from '../markdown/worker/offThread';
import { markdownToHtml } from '../markdown/markdownToHtml';
import {
  baseName,
  extractTitle,
  joinVaultPath,
  normalizePaths,
  parentPath,
  parseNoteFile,
  rewritePathsForDisk,
  serializeNoteFile,
  setTitleLine,
  type Note,
  type NoteFrontmatter,
} from './format';
import type { IndexEntry } from './noteIndex';
import { noteMetaFromPlainText } from './notePreview';
import { bodyWithTitle, cleanTitle } from './titleBody';
import { ensureFolder, freeNoteFileName, full, isFreeOnDisk, randomSuffix, type VaultContext } from './vaultContext';
import { checkedFolderPath } from './vaultPaths';

export interface CreateNoteFields {
  title?: string;
  /** Editor HTML; when given together with a title, without the title heading. */
  content?: string;
  /** Null or absent: the vault root. */
  folderPath?: string | null;
  tags?: string[];
}

/**
 * Changes to a note. An absent field leaves the property as it is; a flag, `tags`, `fontFamily`
 * or `coverImage` given empty (false, [], "", null or undefined) clears it.
 */
export interface NotePatch {
  title?: string;
  /**
   * Editor HTML. Given with `title`: the body without its leading title heading (as the editor
   * holds it). Given alone: the whole body, title heading included.
   */
  content?: string;
  tags?: string[] | null;
  isPinned?: boolean | null;
  isArchived?: boolean | null;
  isLocked?: boolean | null;
  fontFamily?: string | null;
  coverImage?: string | null;
  /** Moves the note; null is the vault root. */
  folderPath?: string | null;
}

const given = <K extends keyof NotePatch>(patch: NotePatch, key: K): boolean => Object.hasOwn(patch, key);

export async function createNote(ctx: VaultContext, fields: CreateNoteFields = {}): Promise<Note> {
  const folder = checkedFolderPath(fields.folderPath);
  const now = new Date().toISOString();
  const givenTitle = fields.title !== undefined ? cleanTitle(fields.title) : '';
  const markdown = fields.content !== undefined ? await htmlToMarkdownOffThread(fields.content) : null;
  let title = givenTitle || 'Untitled';
  let body: string;
  if (markdown === null) body = `# ${title}\n`;
  else if (givenTitle) body = bodyWithTitle(null, markdown, givenTitle);
  else {
    body = markdown;
    title = extractTitle(body);
  }

  const tags = fields.tags?.filter((tag) => tag !== '') ?? [];
  const frontmatter: NoteFrontmatter = { id: crypto.randomUUID(), created: now, modified: now };
  if (tags.length > 0) frontmatter.tags = tags;

  const plaintext = await plainTextOffThread(body);
  const name = await freeNoteFileName(ctx, folder, title);
  const path = joinVaultPath(folder, name);
  const text = serializeNoteFile(frontmatter, body);
  await ctx.own.run(async (mark) => {
    await ensureFolder(ctx, folder);
    mark(path, { kind: 'text', text });
    await ctx.fs.writeFile(full(ctx, path), text);
  });

  const meta = noteMetaFromPlainText(path, frontmatter, title, plaintext);
  ctx.index.set({ path, meta, frontmatter });
  await ctx.cache?.putNote(meta, plaintext, path);
  return { ...meta, content: fields.content ?? markdownToHtml(body) };
}

export async function updateNote(ctx: VaultContext, id: string, patch: NotePatch): Promise<Note> {
  const entry = ctx.index.get(id);
  if (!entry) throw new Error(`Note not found: ${id}`);

  // The file is read again, so that edits made outside since it was indexed are kept.
  const parsed = parseNoteFile(await ctx.fs.readFile(full(ctx, entry.path)), baseName(entry.path));
  const fileBody = normalizePaths(parsed.body);
  const markdown = patch.content !== undefined ? await htmlToMarkdownOffThread(patch.content) : null;
  let body: string;
  let title: string;
  if (patch.title !== undefined) {
    title = cleanTitle(patch.title);
    body = markdown === null ? setTitleLine(fileBody, title) : bodyWithTitle(fileBody, markdown, title);
  } else if (markdown !== null) {
    body = markdown;
    title = extractTitle(body, baseName(entry.path));
  } else {
    body = fileBody;
    title = entry.meta.title;
  }

  // Made before the write, so that the index and the cache follow the file without a pause.
  const plaintext = await plainTextOffThread(body);
  const frontmatter = patchFrontmatter(parsed.frontmatter ? { ...parsed.frontmatter, id } : entry.frontmatter, patch);
  const path = await targetPath(ctx, entry, patch, title);
  const text = serializeNoteFile(frontmatter, rewritePathsForDisk(body, path));
  const oldFileLeft = await writeNote(ctx, entry.path, path, text);

  const meta = noteMetaFromPlainText(path, frontmatter, extractTitle(body, baseName(path)), plaintext);
  ctx.index.remove(id);
  ctx.index.set({ path, meta, frontmatter });
  if (oldFileLeft) ctx.index.markUnindexed(entry.path);
  await ctx.cache?.putNote(meta, plaintext, path);
  return { ...meta, content: patch.content ?? markdownToHtml(body) };
}

function patchFrontmatter(base: NoteFrontmatter, patch: NotePatch): NoteFrontmatter {
  const fm: NoteFrontmatter = { ...base, modified: new Date().toISOString() };
  if (given(patch, 'tags')) {
    const tags = patch.tags?.filter((tag) => tag !== '') ?? [];
    if (tags.length > 0) fm.tags = [...tags];
    else delete fm.tags;
  }
  for (const [key, field] of [['isPinned', 'pinned'], ['isArchived', 'archived'], ['isLocked', 'locked']] as const) {
    if (!given(patch, key)) continue;
    if (patch[key]) fm[field] = true;
    else delete fm[field];
  }
  for (const key of ['fontFamily', 'coverImage'] as const) {
    if (!given(patch, key)) continue;
    const value = patch[key];
    if (value) fm[key] = value;
    else delete fm[key];
  }
  return fm;
}

/** Where the updated note is written: moved and/or renamed, never onto another file. */
async function targetPath(ctx: VaultContext, entry: IndexEntry, patch: NotePatch, title: string): Promise<string> {
  const current = parentPath(entry.path) ?? '';
  const target = given(patch, 'folderPath') ? checkedFolderPath(patch.folderPath) : current;
  const moved = target !== current;
  const renamed = title !== entry.meta.title;
  if (renamed) return joinVaultPath(target, await freeNoteFileName(ctx, target, title, entry.path));
  if (!moved) return entry.path;
  const sameName = joinVaultPath(target, baseName(entry.path));
  const taken = [...ctx.index.namesIn(target)].some((name) => name.toLowerCase() === baseName(entry.path).toLowerCase());
  if (!taken && (await isFreeOnDisk(ctx, sameName))) return sameName;
  return joinVaultPath(target, await freeNoteFileName(ctx, target, title));
}

/**
 * Writes the note's text at `to`, removing `from` when the path changed. True when the old file
 * could not be removed (the note is saved; the old file stays as an unlisted copy).
 */
async function writeNote(ctx: VaultContext, from: string, to: string, text: string): Promise<boolean> {
  return ctx.own.run(async (mark) => {
    if (to === from) {
      mark(to, { kind: 'text', text });
      await ctx.fs.writeFile(full(ctx, to), text);
      return false;
    }
    if (to.toLowerCase() === from.toLowerCase()) {
      // Only letter case changes. Where case is ignored, writing the new name would write the
      // old file and deleting the old name would then delete the note; go through a temporary
      // name instead, after the text is safely written in place.
      mark(from, { kind: 'any' });
      mark(to, { kind: 'text', text });
      await ctx.fs.writeFile(full(ctx, from), text);
      const temporary = `${from}.${randomSuffix()}.renaming`;
      await ctx.fs.moveFile(full(ctx, from), full(ctx, temporary));
      try {
        await ctx.fs.moveFile(full(ctx, temporary), full(ctx, to));
      } catch (error) {
        await ctx.fs.moveFile(full(ctx, temporary), full(ctx, from)).catch(() => undefined);
        throw error;
      }
      return false;
    }
    await ensureFolder(ctx, parentPath(to) ?? '');
    mark(to, { kind: 'text', text });
    mark(from, { kind: 'absent' });
    await ctx.fs.writeFile(full(ctx, to), text);
    try {
      await ctx.fs.deleteFile(full(ctx, from));
      return false;
    } catch (error) {
      console.warn(`Failed to remove the old file of a renamed note: ${from}`, error);
      return true;
    }
  });
}
