// Turning an outside change of one note file into index and cache updates and a note-level event.
import type { FsEvent } from '../bridge/fsAdapter';
import { tryReadNoteFile, type IndexedNote } from './noteIndexer';
import type { VaultContext } from './vaultContext';

export interface ExternalChange {
  type: 'note-created' | 'note-modified' | 'note-deleted';
  noteId: string;
  /** Vault-relative. */
  filePath: string;
}

export type ExternalChangeListener = (change: ExternalChange) => void;

/** Cache failures while following outside changes are ignored: the cache is only a copy. */
async function cachePut(ctx: VaultContext, note: IndexedNote): Promise<void> {
  try {
    await ctx.cache?.putNote(note.meta, note.plaintext, note.path);
  } catch {
    // ignored
  }
}

async function cacheRemove(ctx: VaultContext, id: string): Promise<void> {
  try {
    await ctx.cache?.removeNote(id);
  } catch {
    // ignored
  }
}

async function indexNew(ctx: VaultContext, path: string): Promise<ExternalChange | null> {
  const note = await tryReadNoteFile(ctx.fs, ctx.root, path);
  if (!note) {
    ctx.index.markUnindexed(path);
    return null;
  }
  ctx.index.set(note);
  await cachePut(ctx, note);
  return { type: 'note-created', noteId: note.meta.id, filePath: path };
}

/** Applies one outside change (vault-relative path); the event to report, or null. */
export async function applyExternalChange(ctx: VaultContext, type: FsEvent['type'], path: string): Promise<ExternalChange | null> {
  const knownId = ctx.index.idAt(path);
  if (type === 'create') return knownId === undefined ? indexNew(ctx, path) : null;

  if (type === 'delete') {
    ctx.index.forgetFile(path);
    if (knownId === undefined) return null;
    await cacheRemove(ctx, knownId);
    return { type: 'note-deleted', noteId: knownId, filePath: path };
  }

  if (knownId === undefined) return indexNew(ctx, path);
  ctx.index.remove(knownId, true);
  const note = await tryReadNoteFile(ctx.fs, ctx.root, path);
  if (!note) {
    // No longer readable as a note: it leaves the list and the search.
    await cacheRemove(ctx, knownId);
    return { type: 'note-modified', noteId: knownId, filePath: path };
  }
  ctx.index.set(note);
  await cachePut(ctx, note);
  // A file without front matter gets a new id at every indexing.
  if (note.meta.id !== knownId) await cacheRemove(ctx, knownId);
  return { type: 'note-modified', noteId: note.meta.id, filePath: path };
}
