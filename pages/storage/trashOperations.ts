// The vault's trash: `.scrivlo/trash/` holds deleted note files, `.trash-meta.json` where each
// came from and when it was deleted.
import {
  baseName,
  formatJsonFile,
  joinVaultPath,
  parentPath,
  parseNoteFile,
  parseTrashMeta,
  serializeNoteFile,
  TRASH_DIR,
  TRASH_META_PATH,
  trashItemRecord,
  type NoteMeta,
  type TrashItem,
  type TrashMetaFile,
} from './format';
import { mapLimit } from './concurrency';
import { tryReadNoteFile } from './noteIndexer';
import { ensureFolder, full, type VaultContext } from './vaultContext';
import { checkedFolderPath, checkedName } from './vaultPaths';

async function readTrashMeta(ctx: VaultContext): Promise<TrashMetaFile> {
  try {
    const path = full(ctx, TRASH_META_PATH);
    return parseTrashMeta((await ctx.fs.exists(path)) ? await ctx.fs.readFile(path) : null);
  } catch {
    return {};
  }
}

async function writeTrashMeta(ctx: VaultContext, meta: TrashMetaFile): Promise<void> {
  await ctx.fs.writeFile(full(ctx, TRASH_META_PATH), formatJsonFile(meta));
}

/** A name in the trash that neither a trashed file nor a record has yet ("a.md", "a-2.md", ...). */
async function freeTrashName(ctx: VaultContext, name: string, meta: TrashMetaFile): Promise<string> {
  const entries = await ctx.fs.listDirectory(full(ctx, TRASH_DIR));
  const taken = new Set([...entries.map((e) => e.name), ...Object.keys(meta)].map((n) => n.toLowerCase()));
  if (!taken.has(name.toLowerCase())) return name;
  const stem = name.replace(/\.md$/i, '');
  const extension = name.slice(stem.length);
  for (let n = 2; ; n++) {
    const candidate = `${stem}-${n}${extension}`;
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
}

/** Moves a note's file to the trash and records where it came from. Unknown ids are ignored. */
export async function trashNote(ctx: VaultContext, id: string): Promise<void> {
  const entry = ctx.index.get(id);
  if (!entry) return;
  await trashFile(ctx, entry.path);
  ctx.index.remove(id);
  await ctx.cache?.removeNote(id);
}

/** Moves any vault file into the trash under a free name, with its record. */
export async function trashFile(ctx: VaultContext, path: string): Promise<void> {
  await ensureFolder(ctx, TRASH_DIR);
  const meta = await readTrashMeta(ctx);
  // Two deleted notes may share a file name; the second never overwrites the first.
  const stored = await freeTrashName(ctx, baseName(path), meta);
  await ctx.own.run(async (mark) => {
    mark(path, { kind: 'absent' });
    await ctx.fs.moveFile(full(ctx, path), full(ctx, `${TRASH_DIR}/${stored}`));
  });
  meta[stored] = { originalPath: path, deletedAt: new Date().toISOString() };
  await writeTrashMeta(ctx, meta);
}

/** The trashed notes, most recently deleted first (unknown dates last). */
export async function getTrashItems(ctx: VaultContext): Promise<TrashItem[]> {
  const trash = full(ctx, TRASH_DIR);
  if (!(await ctx.fs.exists(trash))) return [];
  const meta = await readTrashMeta(ctx);
  const entries = await ctx.fs.listDirectory(trash);
  return entries
    .filter((e) => !e.isDirectory && !e.name.startsWith('.') && e.name.endsWith('.md'))
    .map((e) => trashItemRecord(e.name, Object.hasOwn(meta, e.name) ? meta[e.name] : undefined))
    .sort((a, b) => (a.deletedAt < b.deletedAt ? 1 : a.deletedAt > b.deletedAt ? -1 : 0));
}

/**
 * Where a trashed file goes back to. A record naming a path outside the vault's notes (an
 * absolute path, "..", the metadata folder) is not followed: the file returns to the root.
 */
function restorePath(name: string, meta: TrashMetaFile): string {
  const recorded = Object.hasOwn(meta, name) ? meta[name].originalPath : undefined;
  if (recorded === undefined) return name;
  return safeNotePath(recorded) ?? name;
}

/**
 * The path itself when it is a relative ".md" path inside the vault's notes (no "..", not under
 * ".scrivlo/"); otherwise null. Trash records come from files other devices can change.
 */
export function safeNotePath(recorded: string): string | null {
  try {
    const path = checkedFolderPath(recorded);
    if (path === recorded && !path.toLowerCase().startsWith('.scrivlo/') && path.endsWith('.md')) return path;
  } catch {
    // falls through
  }
  console.warn(`Ignoring the recorded place of a trashed note: ${recorded}`);
  return null;
}

/**
 * Writes a note's text back (a note restored from the repository's history) and indexes it. An
 * unsafe path puts it at the root; a file now at that place is kept and the note takes a free
 * name beside it ("a-2.md").
 */
export async function restoreNoteText(ctx: VaultContext, originalPath: string, text: string): Promise<NoteMeta | null> {
  const name = checkedName(baseName(originalPath), 'restored note');
  const wanted = safeNotePath(originalPath) ?? name;
  const folder = parentPath(wanted) ?? '';
  const target = joinVaultPath(folder, await freeRestoreName(ctx, folder, baseName(wanted)));
  await ensureFolder(ctx, folder);
  const written = withFreeId(ctx, text);
  await ctx.own.run(async (mark) => {
    mark(target, { kind: 'present' });
    await ctx.fs.writeFile(full(ctx, target), written);
  });
  const note = await tryReadNoteFile(ctx.fs, ctx.root, target);
  if (!note) {
    ctx.index.markUnindexed(target);
    return null;
  }
  ctx.index.set(note);
  await ctx.cache?.putNote(note.meta, note.plaintext, note.path);
  return note.meta;
}

/** A note renamed since (its id lives on at another path) comes back as a note of its own. */
function withFreeId(ctx: VaultContext, text: string): string {
  try {
    const parsed = parseNoteFile(text);
    if (!parsed.frontmatter || !ctx.index.get(parsed.frontmatter.id)) return text;
    return serializeNoteFile({ ...parsed.frontmatter, id: crypto.randomUUID() }, parsed.body);
  } catch {
    return text;
  }
}

async function freeRestoreName(ctx: VaultContext, folder: string, name: string): Promise<string> {
  const taken = new Set([...ctx.index.namesIn(folder)].map((n) => n.toLowerCase()));
  const stem = name.replace(/\.md$/i, '');
  for (let n = 1; ; n++) {
    const candidate = n === 1 ? name : `${stem}-${n}.md`;
    if (!taken.has(candidate.toLowerCase()) && !(await ctx.fs.exists(full(ctx, joinVaultPath(folder, candidate))))) return candidate;
  }
}

/**
 * Moves a trashed note back to where it came from (creating its folder when gone) and indexes
 * it. A file now at that place is kept and the note takes a free name beside it ("a-2.md").
 */
export async function restoreFromTrash(ctx: VaultContext, item: TrashItem): Promise<NoteMeta | null> {
  const name = checkedName(item.filename, 'trashed file');
  const meta = await readTrashMeta(ctx);
  const wanted = restorePath(name, meta);
  const folder = parentPath(wanted) ?? '';
  const target = joinVaultPath(folder, await freeRestoreName(ctx, folder, baseName(wanted)));
  await ensureFolder(ctx, folder);
  await ctx.own.run(async (mark) => {
    mark(target, { kind: 'present' });
    await ctx.fs.moveFile(full(ctx, `${TRASH_DIR}/${name}`), full(ctx, target));
  });
  delete meta[name];
  await writeTrashMeta(ctx, meta);

  const note = await tryReadNoteFile(ctx.fs, ctx.root, target);
  if (!note) {
    ctx.index.markUnindexed(target);
    return null;
  }
  ctx.index.set(note);
  await ctx.cache?.putNote(note.meta, note.plaintext, note.path);
  return note.meta;
}

export async function permanentlyDelete(ctx: VaultContext, item: TrashItem): Promise<void> {
  const name = checkedName(item.filename, 'trashed file');
  const path = full(ctx, `${TRASH_DIR}/${name}`);
  await ctx.own.run(async () => {
    if (await ctx.fs.exists(path)) await ctx.fs.deleteFile(path);
  });
  const meta = await readTrashMeta(ctx);
  delete meta[name];
  await writeTrashMeta(ctx, meta);
}

/** Deletes every file in the trash (any extension, dot files excepted) and every record. */
export async function emptyTrash(ctx: VaultContext): Promise<void> {
  const trash = full(ctx, TRASH_DIR);
  if (!(await ctx.fs.exists(trash))) return;
  const entries = await ctx.fs.listDirectory(trash);
  const files = entries.filter((e) => !e.isDirectory && !e.name.startsWith('.'));
  await ctx.own.run(() => mapLimit(files, 8, (e) => ctx.fs.deleteFile(full(ctx, `${TRASH_DIR}/${e.name}`))));
  await writeTrashMeta(ctx, {});
}
