// One branch of one GitHub repository as a folder. Reads come from the branch's tree, fetched once;
// writes are kept (in memory and in IndexedDB) and committed in a batch three seconds after the
// last change, one commit per file through the contents interface.
import { bytesToBase64 } from '../../bridge/base64';
import type { DirectoryEntry, FileStatus, FsAdapter, FsEventCallback, StopWatching } from '../../bridge/fsAdapter';
import { BLOB_READS_IN_FLIGHT, BranchState } from './branchState';
import { FileCommitter } from './commitFile';
import { FLUSH_DELAY, FlushQueue } from './flushQueue';
import { GitHubClient } from './githubClient';
import { OffThreadBlobReader } from './offThreadBlobs';
import { indexedDbPendingStore, pendingKey, type PendingContent, type PendingStore } from './pendingStore';
import { BLOB_PREFIX, isRealSha, normalizePath, PENDING_SHA, utf8Length } from './repoTree';
import { DraftRequests } from '../drafts/draftRequests';
import { isDraftBranch } from '../drafts/draftNames';
import { RepositoryQueries } from './repositoryQueries';
import { TreeSync } from './treeSync';

export { FLUSH_DELAY } from './flushQueue';
export const POLL_INTERVAL = 30_000;

export interface GitHubAdapterOptions {
  /** The API address; GitHub's own by default. */
  baseUrl?: string;
  /** Where uncommitted writes survive a closed page; IndexedDB by default. */
  pendingStore?: PendingStore;
  /** Default 3000 ms. */
  flushDelayMs?: number;
  /** Default 30000 ms. */
  pollIntervalMs?: number;
  /** A colliding remote version was kept as `copyPath` beside `path`. */
  onConflict?: (path: string, copyPath: string) => void;
}

export class GitHubAdapter implements FsAdapter {
  readonly owner: string;
  readonly repo: string;
  readonly client: GitHubClient;
  private readonly s: BranchState;
  private readonly treeSync: TreeSync;
  private readonly flushQueue: FlushQueue;
  private treeLoading: Promise<void> | null = null;
  private pollTimer: ReturnType<typeof setInterval> | null = null;
  private readonly queries: RepositoryQueries;
  private readonly draftRequests: DraftRequests;
  private readonly blobReader: OffThreadBlobReader;

  constructor(
    token: string,
    owner: string,
    repo: string,
    branch = 'main',
    private readonly options: GitHubAdapterOptions = {},
  ) {
    this.owner = owner;
    this.repo = repo;
    this.client = new GitHubClient(token, options.baseUrl ?? 'https://api.github.com', owner, repo);
    this.s = new BranchState(this.client, branch, options.pendingStore ?? indexedDbPendingStore, pendingKey(owner, repo, branch));
    this.treeSync = new TreeSync(this.s);
    this.flushQueue = new FlushQueue(this.s, this.treeSync, new FileCommitter(this.s, options.onConflict), options.flushDelayMs ?? FLUSH_DELAY);
    this.queries = new RepositoryQueries(this.client, () => this.s.branch);
    this.draftRequests = new DraftRequests(this.client);
    this.blobReader = new OffThreadBlobReader(
      { token, baseUrl: this.client.baseUrl, owner, repo, inFlight: BLOB_READS_IN_FLIGHT },
      (sha) => this.s.blobText(sha),
    );
  }

  get pendingChangeCount(): number {
    return this.s.pending.size + this.s.inFlight.size;
  }

  get syncing(): boolean {
    return this.s.isFlushing;
  }

  get currentBranch(): string {
    return this.s.branch;
  }

  /** The head commit of the branch as last seen; null for an empty repository. */
  get headSha(): string | null {
    return this.s.lastCommitSha;
  }

  /** The message of the last failed write, until a batch succeeds. */
  get lastFlushError(): string | null {
    return this.flushQueue.lastError;
  }

  /** Calls `listener` whenever the pending count, the flushing flag or the last error change. */
  subscribe(listener: () => void): () => void {
    return this.s.subscribe(listener);
  }

  // ---- the tree ----

  /** Loads the tree once; uncommitted writes of an earlier session are replayed first. */
  async ensureTree(): Promise<void> {
    if (this.s.treeLoaded) return;
    this.treeLoading ??= this.loadFirst().finally(() => (this.treeLoading = null));
    await this.treeLoading;
  }

  private async loadFirst(): Promise<void> {
    await this.s.loadSaved();
    await this.treeSync.refresh(true);
    this.s.treeLoaded = true;
    if (this.s.pending.size > 0) this.flushQueue.schedule();
  }

  /** Fetches the branch's tree again; remote changes are reported to the watchers. */
  refreshTree(first = false): Promise<void> {
    return this.treeSync.refresh(first);
  }

  // ---- reading ----

  /** Blobs arrive one by one: smaller batches move the opening's progress in smaller steps. */
  readonly readBatchSize = 40;

  async readFile(path: string): Promise<string> {
    await this.ensureTree();
    return this.readText(path, (sha) => this.s.blobText(sha));
  }

  /** Many notes at once (opening a vault): their blobs are read off the page's thread. */
  async readFiles(paths: readonly string[]): Promise<(string | Error)[]> {
    await this.ensureTree();
    return Promise.all(
      paths.map((path) =>
        this.readText(path, (sha) => this.blobReader.read(sha)).catch((error: unknown) => (error instanceof Error ? error : new Error(String(error)))),
      ),
    );
  }

  private async readText(path: string, blobText: (sha: string) => Promise<string>): Promise<string> {
    const p = normalizePath(path);
    const change = this.s.pending.get(p);
    if (change === null) throw new Error(`File not found (deleted): ${p}`);
    if (change !== undefined && !change.startsWith(BLOB_PREFIX)) return change;
    const cached = this.s.contentCache.get(p);
    if (cached !== undefined) return cached;
    const entry = this.s.tree.entries.get(p);
    if (!entry || entry.type !== 'blob' || !isRealSha(entry.sha)) throw new Error(`File not found: ${p}`);
    const text = await blobText(entry.sha);
    // A refresh meanwhile may have seen a newer version: cache only what still matches.
    if (this.s.tree.entries.get(p)?.sha === entry.sha) this.s.contentCache.set(p, text);
    return text;
  }

  async readBinaryFile(path: string): Promise<Uint8Array> {
    await this.ensureTree();
    const p = normalizePath(path);
    const change = this.s.pending.get(p);
    if (change === null) throw new Error(`File not found (deleted): ${p}`);
    if (change !== undefined && !change.startsWith(BLOB_PREFIX)) return new TextEncoder().encode(change);
    const entry = this.s.tree.entries.get(p);
    if (!entry || entry.type !== 'blob' || !isRealSha(entry.sha)) throw new Error(`File not found: ${p}`);
    return this.s.blobBytes(entry.sha);
  }

  // ---- writing ----

  /** Remembers the sha the coming change is based on, the first time a committed file is changed. */
  private rememberBase(p: string): void {
    if (this.s.pending.has(p) || this.s.baseShas.has(p)) return;
    const entry = this.s.tree.entries.get(p);
    if (entry?.type === 'blob' && isRealSha(entry.sha)) this.s.baseShas.set(p, entry.sha);
  }

  private async queue(p: string, content: PendingContent): Promise<void> {
    this.s.pending.set(p, content);
    this.queries.invalidateDeletedFilesCache();
    this.s.changed();
    this.flushQueue.schedule();
    await this.s.persist();
  }

  async writeFile(path: string, content: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    this.rememberBase(p);
    const entry = this.s.tree.entries.get(p);
    this.s.contentCache.set(p, content);
    this.s.tree.setFile(p, entry?.type === 'blob' && isRealSha(entry.sha) ? entry.sha : PENDING_SHA, utf8Length(content));
    await this.queue(p, content);
  }

  async writeBinaryFile(path: string, data: Uint8Array): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    const blob = await this.client.repoRequest<{ sha: string }>('POST', '/git/blobs', { body: { content: bytesToBase64(data), encoding: 'base64' } });
    this.rememberBase(p);
    this.s.contentCache.delete(p);
    this.s.tree.setFile(p, blob.sha, data.length);
    await this.queue(p, `${BLOB_PREFIX}${blob.sha}`);
  }

  async deleteFile(path: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    if (!this.s.tree.isLiveFile(p)) throw new Error(`File not found: ${p}`);
    await this.removeFile(p);
  }

  private async removeFile(p: string): Promise<void> {
    this.rememberBase(p);
    this.s.contentCache.delete(p);
    const entry = this.s.tree.entries.get(p);
    const committed = this.s.baseShas.has(p) || (entry && isRealSha(entry.sha) && !this.s.pending.has(p));
    if (!committed && !this.s.inFlight.has(p)) {
      // Never committed: nothing to tell GitHub.
      this.s.pending.delete(p);
      this.s.tree.entries.delete(p);
      this.s.changed();
      await this.s.persist();
      return;
    }
    await this.queue(p, null);
  }

  /**
   * Moves a file by reusing its blob, so images and PDFs keep their bytes. Never replaces: fails
   * with "… already exists" when something is at `to`, unless `replace` is set (files only).
   */
  async moveFile(from: string, to: string, options: { replace?: boolean } = {}): Promise<void> {
    await this.ensureTree();
    const { tree, pending, contentCache } = this.s;
    const f = normalizePath(from);
    const t = normalizePath(to);
    if (!tree.isLiveFile(f)) throw new Error(`File not found: ${f}`);
    if (f === t) return;
    const replaceable = options.replace && tree.isLiveFile(t);
    if (tree.exists(t) && !replaceable) throw new Error(`Failed to rename ${from} to ${to}: ${to} already exists`);
    const entry = tree.entries.get(f)!;
    const change = pending.get(f);
    const cached = contentCache.get(f);
    const content = change ?? cached ?? `${BLOB_PREFIX}${entry.sha}`;
    this.rememberBase(t);
    const target = tree.entries.get(t);
    if (content.startsWith(BLOB_PREFIX)) {
      tree.setFile(t, content.slice(BLOB_PREFIX.length), entry.size ?? 0);
      contentCache.delete(t);
    } else {
      tree.setFile(t, target?.type === 'blob' && isRealSha(target.sha) ? target.sha : PENDING_SHA, utf8Length(content));
      contentCache.set(t, content);
    }
    await this.queue(t, content);
    await this.removeFile(f);
  }

  async listDirectory(path: string): Promise<DirectoryEntry[]> {
    await this.ensureTree();
    return this.s.tree.list(normalizePath(path));
  }

  async createDirectory(path: string): Promise<void> {
    await this.ensureTree();
    this.s.tree.addEmptyDir(normalizePath(path));
  }

  async deleteDirectory(path: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    const prefix = p ? `${p}/` : '';
    for (const file of this.s.tree.liveFiles()) if (file.startsWith(prefix)) await this.removeFile(file);
    this.s.tree.removeEmptyDirsUnder(p);
  }

  async exists(path: string): Promise<boolean> {
    await this.ensureTree();
    return this.s.tree.exists(normalizePath(path));
  }

  async stat(path: string): Promise<FileStatus> {
    await this.ensureTree();
    return this.s.tree.stat(normalizePath(path));
  }

  async showDirectoryPicker(): Promise<string | null> {
    return null;
  }

  // ---- committing ----

  /**
   * Commits everything pending now and waits for it. Fails with the first failed path's error
   * while anything of that batch is still pending (it stays queued and is retried).
   */
  flush(): Promise<void> {
    return this.flushQueue.flush();
  }

  // ---- watching ----

  async watch(_rootPath: string, callback: FsEventCallback): Promise<StopWatching> {
    this.s.watchers.add(callback);
    if (!this.pollTimer && !this.s.closed) {
      this.pollTimer = setInterval(() => void this.poll(), this.options.pollIntervalMs ?? POLL_INTERVAL);
    }
    return () => {
      this.s.watchers.delete(callback);
      if (this.s.watchers.size === 0 && this.pollTimer) {
        clearInterval(this.pollTimer);
        this.pollTimer = null;
      }
    };
  }

  /** One check for commits made elsewhere; skipped while a batch runs or the quota is used up. */
  async poll(): Promise<void> {
    const s = this.s;
    if (s.isFlushing || s.closed || Date.now() < s.pausedUntil || !s.treeLoaded) return;
    try {
      const head = await this.treeSync.headSha();
      if (head === s.lastCommitSha || s.isFlushing) return;
      await this.treeSync.refresh();
    } catch (error) {
      s.noteRateLimit(error);
      console.warn('GitHub poll error:', error instanceof Error ? error.message : error);
    }
  }

  /** Stops polling and the flush timer; what is still pending stays saved for the next opening. */
  close(): void {
    this.s.closed = true;
    this.blobReader.close();
    this.flushQueue.cancel();
    if (this.pollTimer) clearInterval(this.pollTimer);
    this.pollTimer = null;
    this.s.watchers.clear();
  }

  // ---- repository questions ----

  getFileHistory(path: string, page = 1, perPage = 20) {
    return this.queries.getFileHistory(normalizePath(path), page, perPage);
  }

  getFileAtCommit(path: string, ref: string) {
    return this.queries.getFileAtCommit(normalizePath(path), ref);
  }

  // Draft branches go through the drafts' own requests; the base is the branch this vault
  // opened on unless that is itself a draft, when the caller names it.
  listDraftBranches() {
    return this.draftRequests.listDrafts();
  }

  createDraftBranch(name: string, base = this.baseBranch()) {
    return this.draftRequests.createDraft(name, base);
  }

  mergeDraftToMain(branch: string, base = this.baseBranch()) {
    return this.draftRequests.merge(branch, base);
  }

  deleteBranch(branch: string) {
    return this.draftRequests.deleteBranch(branch);
  }

  getMainHeadSha(base = this.baseBranch()) {
    return this.draftRequests.headOf(base);
  }

  private baseBranch(): string {
    if (isDraftBranch(this.s.branch)) throw new Error('On a draft, name the base branch');
    return this.s.branch;
  }

  getRepoSizeKb() {
    return this.queries.getRepoSizeKb();
  }

  async getDeletedFiles() {
    await this.ensureTree();
    return this.queries.getDeletedFiles((path) => this.s.tree.isLiveFile(path));
  }

  invalidateDeletedFilesCache(): void {
    this.queries.invalidateDeletedFilesCache();
  }

  /** Brings a deleted note back with its text from the commit before the deletion, committed at once. */
  async restoreDeletedFile(item: { id: string; originalPath: string }): Promise<void> {
    const text = await this.queries.textBeforeDeletion(item);
    await this.writeFile(item.originalPath, text);
    await this.flush();
    this.queries.invalidateDeletedFilesCache();
  }
}
