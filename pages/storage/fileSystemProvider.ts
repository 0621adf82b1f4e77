import type { FsAdapter, StopWatching } from '../bridge/fsAdapter';
import { markdownToHtml } from '../markdown/markdownToHtml';
import {
  baseName,
  createVaultConfig,
  FOLDER_META_PATH,
  folderRecord,
  formatJsonFile,
  METADATA_DIR,
  normalizePaths,
  parseFolderMeta,
  parseNoteFile,
  parseVaultConfig,
  stripMarkdown,
  TRASH_DIR,
  VAULT_CONFIG_PATH,
  type Attachment,
  type Folder,
  type FolderSummaryEntry,
  type Note,
  type NoteMeta,
  type TrashItem,
  type VaultConfig,
} from './format';
import type { CacheProvider, SearchResult } from './cacheProvider';
import * as attachments from './attachmentOperations';
import { EXTERNAL_CHANGE_BATCH_MS } from './changeBatcher';
import { mapLimit } from './concurrency';
import type { ExternalChangeListener } from './externalChanges';
import * as folders from './folderOperations';
import { FolderSettings, deleteFolderSummary, getFolderSummary, saveFolderSummary, type FolderMetaChanges } from './folderSettings';
import { NoteIndex } from './noteIndex';
import { plainTexts, readNoteFiles, type ProgressListener } from './noteIndexer';
import * as notes from './noteWrites';
import { DEFAULT_OWN_CHANGE_GRACE_MS, OwnChanges } from './ownChanges';
import * as trash from './trashOperations';
import { full, type VaultContext } from './vaultContext';
import { listNoteFiles } from './vaultWalker';
import { VaultWatch } from './vaultWatch';

export type { CreateNoteFields, NotePatch } from './noteWrites';
export type { ExternalChange, ExternalChangeListener } from './externalChanges';
export type { IndexProgress, ProgressListener } from './noteIndexer';

export interface FileSystemProviderOptions {
  /** How long a path the provider wrote is remembered as its own change, in ms. Default 60 000. */
  ownChangeGraceMs?: number;
  /** Quiet time before a burst of outside changes is handled, in ms. Default 500. */
  externalChangeDelayMs?: number;
}

export interface OpenOptions {
  /** Called while note files are read: n of m. */
  onProgress?: ProgressListener;
}

export interface NoteSnippet {
  id: string;
  title: string;
  updatedAt: string;
  plaintext: string;
}

const byNewest = (a: NoteMeta, b: NoteMeta) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0);

/**
 * The storage provider of one open vault: the note index in memory, note files in their format,
 * folders, trash, attachments and the `.scrivlo` files, all through a file-system adapter; and
 * the adapter's change events turned into note-level events.
 */
export class FileSystemProvider {
  readonly fs: FsAdapter;
  private readonly cache: CacheProvider | null;
  private readonly own: OwnChanges;
  private readonly watch: VaultWatch;
  private context: VaultContext | null = null;
  private config: VaultConfig | null = null;
  private settings: FolderSettings | null = null;
  private cacheWritten: Promise<void> = Promise.resolve();

  constructor(fs: FsAdapter, cache: CacheProvider | null = null, options: FileSystemProviderOptions = {}) {
    this.fs = fs;
    this.cache = cache;
    this.own = new OwnChanges(options.ownChangeGraceMs ?? DEFAULT_OWN_CHANGE_GRACE_MS);
    this.watch = new VaultWatch(() => this.ctx, options.externalChangeDelayMs ?? EXTERNAL_CHANGE_BATCH_MS);
  }

  /** The vault root as the adapter names it; empty before opening and for a repository root. */
  get vaultPath(): string {
    return this.context?.root ?? '';
  }

  private get ctx(): VaultContext {
    if (!this.context) throw new Error('The vault is not open.');
    return this.context;
  }

  // ---- Opening -------------------------------------------------------------------------------

  /**
   * Opens the vault: the metadata folder and files, then every note file, then the search cache.
   * Fails with the adapter's message, or the parser's for a broken `vault.json` or
   * `folder-meta.json` (which are then left untouched), or when IndexedDB cannot be opened.
   *
   * The search cache is filled after this returns: the plain text of every body is taken a
   * slice at a time, then written to IndexedDB in one transaction (`whenCacheWritten`). Every
   * search and cache write waits until that transaction exists, so results and the cache are
   * what they would be had the opening waited; the note list just appears seconds earlier in a
   * large vault.
   */
  async initialize(vaultPath: string, options: OpenOptions = {}): Promise<void> {
    const ctx: VaultContext = { fs: this.fs, root: vaultPath, index: new NoteIndex(), cache: this.cache, own: this.own };
    this.context = ctx;
    // The adapter would create a missing vault folder on the way to `.scrivlo`.
    if (vaultPath !== '' && !(await this.fs.exists(vaultPath))) throw new Error(`Vault folder not found: ${vaultPath}`);
    for (const dir of [METADATA_DIR, TRASH_DIR]) {
      if (!(await this.fs.exists(full(ctx, dir)))) await this.fs.createDirectory(full(ctx, dir));
    }
    const configPath = full(ctx, VAULT_CONFIG_PATH);
    if (await this.fs.exists(configPath)) {
      this.config = parseVaultConfig(await this.fs.readFile(configPath));
    } else {
      this.config = createVaultConfig(new Date().toISOString());
      await this.fs.writeFile(configPath, formatJsonFile(this.config));
    }
    const metaPath = full(ctx, FOLDER_META_PATH);
    const folderMeta = (await this.fs.exists(metaPath)) ? parseFolderMeta(await this.fs.readFile(metaPath)) : { folders: {} };
    this.settings = new FolderSettings(ctx, folderMeta);
    await this.indexVault(options.onProgress, false);
  }

  /**
   * Walks the vault again and rebuilds the cache, finishing when the cache is written; the
   * metadata files are not re-read.
   */
  async rebuildIndex(options: OpenOptions = {}): Promise<void> {
    await this.indexVault(options.onProgress, true);
  }

  /** Settles when the search cache holds what the last opening or rebuild indexed. */
  whenCacheWritten(): Promise<void> {
    return this.cacheWritten;
  }

  private get ignorePatterns(): readonly string[] {
    return this.config?.settings.ignorePatterns ?? [];
  }

  private async indexVault(onProgress: ProgressListener | undefined, waitForCache: boolean): Promise<void> {
    const ctx = this.ctx;
    // A page without IndexedDB cannot open a vault with a cache: fail now, not in the background.
    const database = this.cache?.connect().then(
      () => null,
      (error: unknown) => error,
    );
    const paths = await listNoteFiles(this.fs, ctx.root, this.ignorePatterns);
    const read = await readNoteFiles(this.fs, ctx.root, paths, onProgress);
    const databaseError = await database;
    if (databaseError) throw databaseError;
    // Filled in walk order, so that of two files carrying one id the later one is kept.
    const index = new NoteIndex();
    const bodies = new Map<string, string>();
    paths.forEach((path, i) => {
      const note = read[i];
      if (!note) return index.markUnindexed(path);
      index.set(note);
      bodies.set(note.meta.id, note.body);
    });
    ctx.index = index;
    if (!this.cache) return;
    const indexed = [...index.entries()];
    const entries = plainTexts(indexed.map((entry) => bodies.get(entry.meta.id) ?? '')).then((texts) =>
      indexed.map((entry, i) => ({ metadata: entry.meta, plaintext: texts[i], filePath: entry.path })),
    );
    const rebuild = this.cache.startRebuild(entries);
    this.cacheWritten = rebuild.written.catch((error: unknown) => {
      // Search keeps working from memory; the next opening writes the cache again.
      if (!waitForCache) console.error('Failed to rebuild search cache:', error);
    });
    if (waitForCache) await rebuild.written;
  }

  // ---- Notes -----------------------------------------------------------------------------------

  /** Every note's metadata, most recently updated first. */
  getNotes(): NoteMeta[] {
    return [...this.ctx.index.entries()].map((entry) => entry.meta).sort(byNewest);
  }

  /** The note with its body as editor HTML; null when unknown or its file cannot be read. */
  async getNote(id: string): Promise<Note | null> {
    const entry = this.ctx.index.get(id);
    if (!entry) return null;
    try {
      const parsed = parseNoteFile(await this.fs.readFile(full(this.ctx, entry.path)), baseName(entry.path));
      return { ...entry.meta, content: markdownToHtml(normalizePaths(parsed.body)) };
    } catch (error) {
      console.warn(`Failed to read note: ${entry.path}`, error);
      return null;
    }
  }

  getNoteFilePath(id: string): string | null {
    return this.ctx.index.get(id)?.path ?? null;
  }

  createNote(fields: notes.CreateNoteFields = {}): Promise<Note> {
    return notes.createNote(this.ctx, fields);
  }

  updateNote(id: string, patch: notes.NotePatch): Promise<Note> {
    return notes.updateNote(this.ctx, id, patch);
  }

  /** Moves the note to the trash; an unknown id is ignored. */
  deleteNote(id: string): Promise<void> {
    return trash.trashNote(this.ctx, id);
  }

  async searchNotes(query: string): Promise<SearchResult[]> {
    if (this.cache) return this.cache.search(query);
    const q = query.toLowerCase();
    return this.getNotes()
      .filter(
        (note) =>
          note.title.toLowerCase().includes(q) ||
          note.preview.toLowerCase().includes(q) ||
          note.tags.some((tag) => tag.toLowerCase().includes(q)),
      )
      .map((note) => ({ note, snippet: null }));
  }

  /**
   * For the notes directly in a folder (null = root), newest first, at most `limit`: the first
   * `maxWords` words of each body's plain text (its preview when the file cannot be read).
   */
  async getNotePlaintextSnippetsFull(folderPath: string | null, limit = 20, maxWords = 500): Promise<NoteSnippet[]> {
    const folder = folderPath || null;
    const chosen = [...this.ctx.index.entries()]
      .filter((entry) => entry.meta.folderPath === folder)
      .sort((a, b) => byNewest(a.meta, b.meta))
      .slice(0, Math.max(0, limit));
    return mapLimit(chosen, 8, async ({ path, meta }) => {
      let plaintext: string;
      try {
        const parsed = parseNoteFile(await this.fs.readFile(full(this.ctx, path)), baseName(path));
        plaintext = stripMarkdown(parsed.body).split(/\s+/).filter(Boolean).slice(0, maxWords).join(' ');
      } catch {
        plaintext = meta.preview;
      }
      return { id: meta.id, title: meta.title, updatedAt: meta.updatedAt, plaintext };
    });
  }

  // ---- Folders ---------------------------------------------------------------------------------

  private get folderSettings(): FolderSettings {
    if (!this.settings) throw new Error('The vault is not open.');
    return this.settings;
  }

  getFolders(): Promise<Folder[]> {
    return folders.getFolders(this.ctx, this.folderSettings, this.ignorePatterns);
  }

  createFolder(name: string, parentPath?: string | null): Promise<Folder> {
    return folders.createFolder(this.ctx, this.folderSettings, name, parentPath);
  }

  renameFolder(path: string, newName: string): Promise<Folder> {
    return folders.renameFolder(this.ctx, this.folderSettings, path, newName);
  }

  deleteFolder(path: string): Promise<void> {
    return folders.deleteFolder(this.ctx, this.folderSettings, path);
  }

  async updateFolderMeta(path: string, changes: FolderMetaChanges): Promise<Folder> {
    return folderRecord(path, await this.folderSettings.update(path, changes));
  }

  // ---- Attachments -----------------------------------------------------------------------------

  getAttachments(noteId: string): Promise<Attachment[]> {
    return attachments.getAttachments(this.ctx, noteId);
  }

  uploadAttachment(noteId: string, fileName: string, bytes: Uint8Array, mimeType?: string): Promise<Attachment> {
    return attachments.uploadAttachment(this.ctx, noteId, fileName, bytes, mimeType);
  }

  readAttachment(noteId: string, fileName: string): Promise<Uint8Array> {
    return attachments.readAttachment(this.ctx, noteId, fileName);
  }

  deleteAttachment(noteId: string, fileName: string): Promise<void> {
    return attachments.deleteAttachment(this.ctx, noteId, fileName);
  }

  // ---- Trash, PIN, summaries -------------------------------------------------------------------

  getTrashItems(): Promise<TrashItem[]> {
    return trash.getTrashItems(this.ctx);
  }

  /** Brings a trashed note back; its metadata, or null when the file no longer reads as a note. */
  restoreFromTrash(item: TrashItem): Promise<NoteMeta | null> {
    return trash.restoreFromTrash(this.ctx, item);
  }

  /** Writes a note's earlier text back at its old place (or a free name beside it) and indexes it. */
  restoreNoteText(originalPath: string, text: string): Promise<NoteMeta | null> {
    return trash.restoreNoteText(this.ctx, originalPath, text);
  }

  permanentlyDelete(item: TrashItem): Promise<void> {
    return trash.permanentlyDelete(this.ctx, item);
  }

  emptyTrash(): Promise<void> {
    return trash.emptyTrash(this.ctx);
  }

  async getLockPinHash(): Promise<string | null> {
    const hash = this.config?.settings.lockPinHash;
    return typeof hash === 'string' && hash !== '' ? hash : null;
  }

  /**
   * Reads `vault.json` again and returns its PIN hash: another device may have set a PIN since
   * the vault was opened. A file that cannot be read leaves the known configuration in place.
   */
  async readLockPinHash(): Promise<string | null> {
    const path = full(this.ctx, VAULT_CONFIG_PATH);
    try {
      if (await this.fs.exists(path)) this.config = parseVaultConfig(await this.fs.readFile(path));
    } catch (error) {
      console.error('Failed to re-read the vault configuration:', error);
    }
    return this.getLockPinHash();
  }

  /** Stores the PIN hash in `vault.json` (null removes it). */
  async setLockPin(hash: string | null): Promise<void> {
    const config = this.config;
    if (!config) throw new Error('The vault is not open.');
    const settings = { ...config.settings };
    if (hash) settings.lockPinHash = hash;
    else delete settings.lockPinHash;
    const next = { ...config, settings };
    await this.fs.writeFile(full(this.ctx, VAULT_CONFIG_PATH), formatJsonFile(next));
    this.config = next;
  }

  getFolderSummary(path: string): Promise<FolderSummaryEntry | null> {
    return getFolderSummary(this.ctx, path);
  }

  saveFolderSummary(path: string, entry: FolderSummaryEntry): Promise<void> {
    return saveFolderSummary(this.ctx, path, entry);
  }

  deleteFolderSummary(path: string): Promise<void> {
    return deleteFolderSummary(this.ctx, path);
  }

  // ---- Outside changes -------------------------------------------------------------------------

  /** Starts watching the vault; the stop function (the existing one when already watching). */
  startWatching(): Promise<StopWatching> {
    return this.watch.start();
  }

  stopWatching(): void {
    this.watch.stop();
  }

  /** Adds a listener of outside changes; returns the function that removes it. */
  onExternalChange(listener: ExternalChangeListener): () => void {
    return this.watch.addListener(listener);
  }
}
