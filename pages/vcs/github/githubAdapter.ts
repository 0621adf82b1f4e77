// One branch of one GitHub repository as a folder. Reads come from the branch's tree, fetched once;
// writes are kept (in memory and in IndexedDB) and committed in a batch three seconds after the
// last change, one commit per file through the contents interface.
import { base64ToBytes, bytesToBase64 } from '../../bridge/base64';
import type { DirectoryEntry, FileStatus, FsAdapter, FsEvent, FsEventCallback, StopWatching } from '../../bridge/fsAdapter';
import { createLimiter } from '../../storage/concurrency';
import { conflictCopyPath, withNewNoteId } from './conflictName';
import { decodeContent, encodePath, GitHubClient, GitHubError, statusOf } from './githubClient';
import { indexedDbPendingStore, pendingKey, type PendingContent, type PendingStore } from './pendingStore';
import { BLOB_PREFIX, isRealSha, normalizePath, PENDING_SHA, RepoTree, utf8Length, type TreeEntry } from './repoTree';
import { RepositoryQueries } from './repositoryQueries';

export const FLUSH_DELAY = 3000;
export const POLL_INTERVAL = 30_000;
const MAX_BACKOFF = 5 * 60_000;
/** Blob reads in flight at once: opening reads every note, and GitHub frowns on floods. */
const BLOB_READS_IN_FLIGHT = 12;

export interface GitHubAdapterOptions {
  /** The API address; GitHub's own by default. */
  baseUrl?: string;
  /** Where uncommitted writes survive a closed page; IndexedDB by default. */
  pendingStore?: PendingStore;
  /** Default 3000 ms. */
  flushDelayMs?: number;
  /** Default 30000 ms. */
  pollIntervalMs?: number;
  /** A colliding remote text was kept as `copyPath` beside `path`. */
  onConflict?: (path: string, copyPath: string) => void;
}

interface ContentsFile {
  type: string;
  sha: string;
  content?: string;
  encoding?: string;
}

interface WriteAnswer {
  commit: { sha: string };
  content: { sha: string; size?: number } | null;
}

export class GitHubAdapter implements FsAdapter {
  readonly owner: string;
  readonly repo: string;
  private branch: string;
  readonly client: GitHubClient;
  private readonly pending = new Map<string, PendingContent>();
  private readonly tree = new RepoTree(this.pending);
  private readonly contentCache = new Map<string, string>();
  /** Sha of each pending path as it was when we last read it: tells a remote edit from our own. */
  private readonly baseShas = new Map<string, string>();
  /** Paths of the batch being committed. */
  private inFlight = new Set<string>();
  private lastCommitSha: string | null = null;
  private treeLoaded = false;
  private treeLoading: Promise<void> | null = null;
  private flushTimer: ReturnType<typeof setTimeout> | null = null;
  private flushPromise: Promise<void> | null = null;
  private isFlushing = false;
  private failures = 0;
  private pausedUntil = 0;
  private closed = false;
  private readonly watchers = new Set<FsEventCallback>();
  private pollTimer: ReturnType<typeof setInterval> | null = null;
  private readonly listeners = new Set<() => void>();
  private readonly readBlobLimited = createLimiter(BLOB_READS_IN_FLIGHT);
  private readonly pendingStore: PendingStore;
  private readonly storeKey: string;
  private persistChain: Promise<void> = Promise.resolve();
  private readonly queries: RepositoryQueries;
  /** The message of the last failed write, until a batch succeeds. */
  lastFlushError: string | null = null;

  constructor(
    token: string,
    owner: string,
    repo: string,
    branch = 'main',
    private readonly options: GitHubAdapterOptions = {},
  ) {
    this.owner = owner;
    this.repo = repo;
    this.branch = branch;
    this.client = new GitHubClient(token, options.baseUrl ?? 'https://api.github.com', owner, repo);
    this.pendingStore = options.pendingStore ?? indexedDbPendingStore;
    this.storeKey = pendingKey(owner, repo, branch);
    this.queries = new RepositoryQueries(this.client, () => this.branch);
  }

  get pendingChangeCount(): number {
    return this.pending.size + this.inFlight.size;
  }

  get syncing(): boolean {
    return this.isFlushing;
  }

  get currentBranch(): string {
    return this.branch;
  }

  /** The head commit of the branch as last seen; null for an empty repository. */
  get headSha(): string | null {
    return this.lastCommitSha;
  }

  /** Calls `listener` whenever the pending count, the flushing flag or the last error change. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private changed(): void {
    for (const listener of [...this.listeners]) listener();
  }

  // ---- the tree ----

  /** Loads the tree once; uncommitted writes of an earlier session are replayed first. */
  async ensureTree(): Promise<void> {
    if (this.treeLoaded) return;
    this.treeLoading ??= this.loadFirst().finally(() => (this.treeLoading = null));
    await this.treeLoading;
  }

  private async loadFirst(): Promise<void> {
    try {
      const saved = await this.pendingStore.load(this.storeKey);
      for (const [path, content] of saved?.changes ?? []) if (!this.pending.has(path)) this.pending.set(path, content);
      for (const [path, sha] of Object.entries(saved?.baseShas ?? {})) if (!this.baseShas.has(path)) this.baseShas.set(path, sha);
    } catch (error) {
      console.warn('Failed to read uncommitted GitHub changes:', error);
    }
    await this.refreshTree(true);
    this.treeLoaded = true;
    if (this.pending.size > 0) this.scheduleFlush();
  }

  /** Fetches the branch's tree again; remote changes are reported to the watchers. */
  async refreshTree(first = false): Promise<void> {
    let entries: TreeEntry[];
    try {
      entries = await this.fetchTree();
    } catch (error) {
      const status = statusOf(error);
      if ((status === 404 || status === 409) && first) {
        // A missing branch falls back to the default one, at the first load only: later it would
        // send writes somewhere the user never chose.
        const info = await this.client.repoRequest<{ default_branch?: string }>('GET', '');
        const fallback = info.default_branch;
        if (fallback && fallback !== this.branch) {
          this.branch = fallback;
          return this.refreshTree(false).then(() => undefined, (again: unknown) => {
            if (statusOf(again) !== 404 && statusOf(again) !== 409) throw again;
            this.lastCommitSha = null;
            this.replaceTree([], false);
          });
        }
        this.lastCommitSha = null;
        this.replaceTree([], false);
        return;
      }
      if ((status === 404 || status === 409) && this.lastCommitSha === null) return;
      if (status === 404 || status === 409) {
        throw new GitHubError(`The branch "${this.branch}" no longer exists on GitHub.`, status);
      }
      if (status >= 500) {
        console.warn('GitHub server error during tree refresh, will retry:', status);
        return;
      }
      this.noteRateLimit(error);
      throw error;
    }
    this.replaceTree(entries, !first && this.treeLoaded);
  }

  private async fetchTree(): Promise<TreeEntry[]> {
    const ref = await this.client.repoRequest<{ object: { sha: string } }>('GET', `/git/ref/heads/${encodePath(this.branch)}`, { fresh: true });
    const commit = await this.client.repoRequest<{ tree: { sha: string } }>('GET', `/git/commits/${ref.object.sha}`);
    const tree = await this.client.repoRequest<{ tree: TreeEntry[]; truncated?: boolean }>('GET', `/git/trees/${commit.tree.sha}`, {
      query: { recursive: 'true' },
    });
    // A partial list would make every missing file look deleted.
    if (tree.truncated) throw new Error(`The repository ${this.owner}/${this.repo} has too many files: GitHub sent only part of its file list.`);
    this.lastCommitSha = ref.object.sha;
    return tree.tree.filter((e) => e.path && (e.type === 'blob' || e.type === 'tree'));
  }

  /** Puts the fetched entries in place, lays the pending writes over them, and reports what others changed. */
  private replaceTree(fetched: TreeEntry[], report: boolean): void {
    const old = this.tree.entries;
    const fresh = new Map<string, TreeEntry>();
    for (const entry of fetched) fresh.set(entry.path, { path: entry.path, mode: entry.mode, type: entry.type, sha: entry.sha, size: entry.size });
    this.tree.entries = fresh;
    const events: FsEvent[] = [];
    for (const [path, entry] of fresh) {
      if (entry.type !== 'blob' || this.pending.has(path) || this.inFlight.has(path)) continue;
      const before = old.get(path);
      if (!before || before.type !== 'blob') {
        if (report) events.push({ type: 'create', path });
      } else if (before.sha !== entry.sha && before.sha !== PENDING_SHA) {
        this.tree.touch(path);
        this.contentCache.delete(path);
        if (report) events.push({ type: 'modify', path });
      }
    }
    for (const [path, entry] of old) {
      if (entry.type !== 'blob' || fresh.has(path) || this.pending.has(path) || this.inFlight.has(path)) continue;
      this.contentCache.delete(path);
      if (report && isRealSha(entry.sha)) events.push({ type: 'delete', path });
    }
    // Writes not yet committed win over what the branch holds.
    for (const [path, content] of this.pending) this.applyPending(path, content, old.get(path));
    for (const path of this.inFlight) {
      const before = old.get(path);
      if (!fresh.has(path) && before) fresh.set(path, before);
    }
    for (const dir of [...this.tree.emptyDirs]) {
      this.tree.emptyDirs.delete(dir);
      this.tree.addEmptyDir(dir);
    }
    this.emit(events);
  }

  private applyPending(path: string, content: PendingContent, before: TreeEntry | undefined): void {
    if (content === null) {
      if (!this.tree.entries.has(path) && before) this.tree.entries.set(path, before);
      return;
    }
    if (content.startsWith(BLOB_PREFIX)) {
      this.tree.setFile(path, content.slice(BLOB_PREFIX.length), before?.size ?? 0);
    } else {
      this.tree.setFile(path, this.baseShas.get(path) ?? PENDING_SHA, utf8Length(content));
    }
  }

  private emit(events: FsEvent[]): void {
    for (const event of events) {
      for (const watcher of [...this.watchers]) {
        try {
          watcher(event);
        } catch (error) {
          console.warn('GitHub change listener failed:', error);
        }
      }
    }
  }

  // ---- reading ----

  private readBlob(sha: string): Promise<{ content: string; encoding: string }> {
    return this.readBlobLimited(() => this.client.repoRequest<{ content: string; encoding: string }>('GET', `/git/blobs/${sha}`));
  }

  private async blobText(sha: string): Promise<string> {
    const blob = await this.readBlob(sha);
    return decodeContent(blob.content, blob.encoding);
  }

  async readFile(path: string): Promise<string> {
    await this.ensureTree();
    const p = normalizePath(path);
    const change = this.pending.get(p);
    if (change === null) throw new Error(`File not found (deleted): ${p}`);
    if (change !== undefined && !change.startsWith(BLOB_PREFIX)) return change;
    const cached = this.contentCache.get(p);
    if (cached !== undefined) return cached;
    const entry = this.tree.entries.get(p);
    if (!entry || entry.type !== 'blob' || !isRealSha(entry.sha)) throw new Error(`File not found: ${p}`);
    const text = await this.blobText(entry.sha);
    // A refresh meanwhile may have seen a newer version: cache only what still matches.
    if (this.tree.entries.get(p)?.sha === entry.sha) this.contentCache.set(p, text);
    return text;
  }

  async readBinaryFile(path: string): Promise<Uint8Array> {
    await this.ensureTree();
    const p = normalizePath(path);
    const change = this.pending.get(p);
    if (change === null) throw new Error(`File not found (deleted): ${p}`);
    if (change !== undefined && !change.startsWith(BLOB_PREFIX)) return new TextEncoder().encode(change);
    const entry = this.tree.entries.get(p);
    if (!entry || entry.type !== 'blob' || !isRealSha(entry.sha)) throw new Error(`File not found: ${p}`);
    const blob = await this.readBlob(entry.sha);
    return blob.encoding === 'base64' ? base64ToBytes(blob.content.replace(/\n/g, '')) : new TextEncoder().encode(blob.content);
  }

  // ---- writing ----

  /** Remembers the sha the coming change is based on, the first time a committed file is changed. */
  private rememberBase(p: string): void {
    if (this.pending.has(p) || this.baseShas.has(p)) return;
    const entry = this.tree.entries.get(p);
    if (entry?.type === 'blob' && isRealSha(entry.sha)) this.baseShas.set(p, entry.sha);
  }

  private async queue(p: string, content: PendingContent): Promise<void> {
    this.pending.set(p, content);
    this.queries.invalidateDeletedFilesCache();
    this.changed();
    this.scheduleFlush();
    await this.persist();
  }

  async writeFile(path: string, content: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    this.rememberBase(p);
    const entry = this.tree.entries.get(p);
    this.contentCache.set(p, content);
    this.tree.setFile(p, entry?.type === 'blob' && isRealSha(entry.sha) ? entry.sha : PENDING_SHA, utf8Length(content));
    await this.queue(p, content);
  }

  async writeBinaryFile(path: string, data: Uint8Array): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    const blob = await this.client.repoRequest<{ sha: string }>('POST', '/git/blobs', { body: { content: bytesToBase64(data), encoding: 'base64' } });
    this.rememberBase(p);
    this.contentCache.delete(p);
    this.tree.setFile(p, blob.sha, data.length);
    await this.queue(p, `${BLOB_PREFIX}${blob.sha}`);
  }

  async deleteFile(path: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    if (!this.tree.isLiveFile(p)) throw new Error(`File not found: ${p}`);
    await this.removeFile(p);
  }

  private async removeFile(p: string): Promise<void> {
    this.rememberBase(p);
    this.contentCache.delete(p);
    const entry = this.tree.entries.get(p);
    const committed = this.baseShas.has(p) || (entry && isRealSha(entry.sha) && !this.pending.has(p));
    if (!committed && !this.inFlight.has(p)) {
      // Never committed: nothing to tell GitHub.
      this.pending.delete(p);
      this.tree.entries.delete(p);
      this.changed();
      await this.persist();
      return;
    }
    await this.queue(p, null);
  }

  /** Moves a file by reusing its blob, so images and PDFs keep their bytes. */
  async moveFile(from: string, to: string): Promise<void> {
    await this.ensureTree();
    const f = normalizePath(from);
    const t = normalizePath(to);
    if (!this.tree.isLiveFile(f)) throw new Error(`File not found: ${f}`);
    if (f === t) return;
    if (this.tree.isLiveFile(t)) throw new Error(`Cannot move ${f} to ${t}: a file there already exists`);
    const entry = this.tree.entries.get(f)!;
    const change = this.pending.get(f);
    const cached = this.contentCache.get(f);
    const content = change ?? cached ?? `${BLOB_PREFIX}${entry.sha}`;
    this.rememberBase(t);
    const target = this.tree.entries.get(t);
    if (content.startsWith(BLOB_PREFIX)) {
      this.tree.setFile(t, content.slice(BLOB_PREFIX.length), entry.size ?? 0);
      this.contentCache.delete(t);
    } else {
      this.tree.setFile(t, target?.type === 'blob' && isRealSha(target.sha) ? target.sha : PENDING_SHA, utf8Length(content));
      this.contentCache.set(t, content);
    }
    await this.queue(t, content);
    await this.removeFile(f);
  }

  async listDirectory(path: string): Promise<DirectoryEntry[]> {
    await this.ensureTree();
    return this.tree.list(normalizePath(path));
  }

  async createDirectory(path: string): Promise<void> {
    await this.ensureTree();
    this.tree.addEmptyDir(normalizePath(path));
  }

  async deleteDirectory(path: string): Promise<void> {
    await this.ensureTree();
    const p = normalizePath(path);
    const prefix = p ? `${p}/` : '';
    for (const file of this.tree.liveFiles()) if (file.startsWith(prefix)) await this.removeFile(file);
    this.tree.removeEmptyDirsUnder(p);
  }

  async exists(path: string): Promise<boolean> {
    await this.ensureTree();
    return this.tree.exists(normalizePath(path));
  }

  async stat(path: string): Promise<FileStatus> {
    await this.ensureTree();
    return this.tree.stat(normalizePath(path));
  }

  async showDirectoryPicker(): Promise<string | null> {
    return null;
  }

  private persist(): Promise<void> {
    const record = { changes: [...this.pending], baseShas: Object.fromEntries(this.baseShas) };
    // In-flight paths stay saved until their commit is made.
    for (const path of this.inFlight) {
      if (!this.pending.has(path)) record.changes.push([path, this.inFlightContent.get(path) ?? null]);
    }
    this.persistChain = this.persistChain
      .then(() => this.pendingStore.save(this.storeKey, record))
      .catch((error: unknown) => console.warn('Failed to keep uncommitted GitHub changes:', error));
    return this.persistChain;
  }

  // ---- committing ----

  private inFlightContent = new Map<string, PendingContent>();

  private scheduleFlush(delay?: number): void {
    if (this.closed) return;
    if (this.flushTimer) clearTimeout(this.flushTimer);
    const base = delay ?? this.options.flushDelayMs ?? FLUSH_DELAY;
    const wait = Math.max(base, this.pausedUntil - Date.now());
    this.flushTimer = setTimeout(() => {
      this.flushTimer = null;
      this.flush().catch((error: unknown) => console.error('GitHub flush error:', error instanceof Error ? error.message : error));
    }, wait);
  }

  private noteRateLimit(error: unknown): void {
    if (error instanceof GitHubError && error.rateLimitResetAt) this.pausedUntil = Math.max(this.pausedUntil, error.rateLimitResetAt);
  }

  /**
   * Commits everything pending now and waits for it. Fails with the first failed path's error
   * while anything of that batch is still pending (it stays queued and is retried).
   */
  async flush(): Promise<void> {
    while (this.flushPromise) await this.flushPromise.catch(() => undefined);
    if (this.pending.size === 0) return;
    if (Date.now() < this.pausedUntil) {
      const at = new Date(this.pausedUntil).toLocaleTimeString();
      throw new GitHubError(`GitHub rate limit reached; changes will be saved after ${at}.`, 403, this.pausedUntil);
    }
    if (this.flushTimer) {
      clearTimeout(this.flushTimer);
      this.flushTimer = null;
    }
    this.flushPromise = this.runBatch();
    try {
      await this.flushPromise;
    } finally {
      this.flushPromise = null;
    }
  }

  private async runBatch(): Promise<void> {
    const batch = [...this.pending];
    this.pending.clear();
    this.inFlight = new Set(batch.map(([path]) => path));
    this.inFlightContent = new Map(batch);
    this.isFlushing = true;
    this.changed();
    const message = `Update ${batch.length} ${batch.length === 1 ? 'file' : 'files'} via Scrivlo`;
    let firstError: unknown = null;
    let stopped = false;
    for (const [path, content] of batch) {
      try {
        if (stopped) throw firstError;
        if (content === null) await this.commitDeletion(path, message);
        else if (content.startsWith(BLOB_PREFIX)) await this.commitBinary(path, content.slice(BLOB_PREFIX.length), message);
        else await this.commitText(path, content, message);
        if (!this.pending.has(path)) this.baseShas.delete(path);
      } catch (error) {
        if (!stopped) console.error(`GitHub flush failed for ${path}:`, error instanceof Error ? error.message : error);
        firstError ??= error;
        this.noteRateLimit(error);
        // Out of quota: the rest of the batch would fail the same way.
        if (error instanceof GitHubError && error.rateLimitResetAt) stopped = true;
        if (!this.pending.has(path)) this.pending.set(path, content);
      } finally {
        this.inFlight.delete(path);
        this.inFlightContent.delete(path);
      }
    }
    try {
      await this.refreshTree();
    } catch (error) {
      console.warn('GitHub tree refresh after commit failed:', error);
    }
    this.isFlushing = false;
    await this.persist();
    if (firstError) {
      this.failures += 1;
      this.lastFlushError = firstError instanceof Error ? firstError.message : String(firstError);
      this.scheduleFlush(Math.min((this.options.flushDelayMs ?? FLUSH_DELAY) * 2 ** (this.failures - 1), MAX_BACKOFF));
      this.changed();
      throw firstError;
    }
    this.failures = 0;
    this.lastFlushError = null;
    this.changed();
  }

  private async put(path: string, base64: string, message: string, sha: string | undefined): Promise<WriteAnswer> {
    return this.client.repoRequest<WriteAnswer>('PUT', `/contents/${encodePath(path)}`, {
      body: { message, content: base64, branch: this.branch, ...(sha ? { sha } : {}) },
    });
  }

  private committed(path: string, answer: WriteAnswer): void {
    this.lastCommitSha = answer.commit.sha;
    if (answer.content && !this.pending.has(path)) this.tree.setFile(path, answer.content.sha, answer.content.size ?? this.tree.entries.get(path)?.size ?? 0);
    if (answer.content && this.pending.has(path)) this.baseShas.set(path, answer.content.sha);
  }

  /** The file as the branch holds it now, or null when it is not there. */
  private async readRemote(path: string): Promise<ContentsFile | null> {
    try {
      const answer = await this.client.repoRequest<ContentsFile | ContentsFile[]>('GET', `/contents/${encodePath(path)}`, {
        query: { ref: this.branch },
        fresh: true,
      });
      return Array.isArray(answer) || answer.type !== 'file' ? null : answer;
    } catch (error) {
      if (statusOf(error) === 404) return null;
      throw error;
    }
  }

  private async commitText(path: string, text: string, message: string): Promise<void> {
    const base64 = bytesToBase64(new TextEncoder().encode(text));
    const entry = this.tree.entries.get(path);
    const base = this.baseShas.get(path);
    const sha = base ?? (entry && isRealSha(entry.sha) ? entry.sha : undefined);
    try {
      this.committed(path, await this.put(path, base64, message, sha));
    } catch (error) {
      const status = statusOf(error);
      if (status !== 409 && status !== 422) throw error;
      const remote = await this.readRemote(path);
      // The branch holds an edit made elsewhere since we read the file: keep it beside ours.
      if (remote && remote.sha !== base) await this.keepRemoteCopy(path, remote, text, message);
      this.committed(path, await this.put(path, base64, message, remote?.sha));
    }
  }

  private async keepRemoteCopy(path: string, remote: ContentsFile, localText: string, message: string): Promise<void> {
    const remoteText =
      remote.content && remote.encoding !== 'none' ? decodeContent(remote.content, remote.encoding) : await this.blobText(remote.sha);
    if (remoteText === localText) return;
    const copy = conflictCopyPath(path, new Date(), (candidate) => this.tree.entries.has(candidate) || this.pending.has(candidate));
    const copyText = withNewNoteId(remoteText, crypto.randomUUID());
    const answer = await this.put(copy, bytesToBase64(new TextEncoder().encode(copyText)), message, undefined);
    this.lastCommitSha = answer.commit.sha;
    if (answer.content) this.tree.setFile(copy, answer.content.sha, utf8Length(copyText));
    this.contentCache.set(copy, copyText);
    this.emit([{ type: 'create', path: copy }]);
    this.options.onConflict?.(path, copy);
  }

  private async commitBinary(path: string, blobSha: string, message: string): Promise<void> {
    const blob = await this.readBlob(blobSha);
    const base64 = blob.encoding === 'base64' ? blob.content.replace(/\n/g, '') : bytesToBase64(new TextEncoder().encode(blob.content));
    const base = this.baseShas.get(path);
    const sha = base && base !== blobSha ? base : undefined;
    try {
      this.committed(path, await this.put(path, base64, message, sha));
    } catch (error) {
      const status = statusOf(error);
      if (status !== 409 && status !== 422) throw error;
      const remote = await this.readRemote(path);
      this.committed(path, await this.put(path, base64, message, remote?.sha));
    }
  }

  private async commitDeletion(path: string, message: string): Promise<void> {
    const entry = this.tree.entries.get(path);
    let sha = this.baseShas.get(path) ?? (entry && isRealSha(entry.sha) ? entry.sha : undefined);
    if (!sha) {
      // Written and deleted before any commit: the in-flight write may have made it since.
      const remote = await this.readRemote(path);
      if (!remote) return this.forget(path);
      sha = remote.sha;
    }
    for (let attempt = 0; ; attempt += 1) {
      try {
        const answer = await this.client.repoRequest<WriteAnswer>('DELETE', `/contents/${encodePath(path)}`, {
          body: { message, sha, branch: this.branch },
        });
        this.lastCommitSha = answer.commit.sha;
        return this.forget(path);
      } catch (error) {
        const status = statusOf(error);
        if (status === 404) return this.forget(path);
        // A 409 means our copy was stale, not that the file is gone: read its sha again.
        if (status !== 409 || attempt > 0) throw error;
        const remote = await this.readRemote(path);
        if (!remote) return this.forget(path);
        sha = remote.sha;
      }
    }
  }

  private forget(path: string): void {
    if (!this.pending.has(path)) this.tree.entries.delete(path);
  }

  // ---- watching ----

  async watch(_rootPath: string, callback: FsEventCallback): Promise<StopWatching> {
    this.watchers.add(callback);
    if (!this.pollTimer && !this.closed) {
      this.pollTimer = setInterval(() => void this.poll(), this.options.pollIntervalMs ?? POLL_INTERVAL);
    }
    return () => {
      this.watchers.delete(callback);
      if (this.watchers.size === 0 && this.pollTimer) {
        clearInterval(this.pollTimer);
        this.pollTimer = null;
      }
    };
  }

  /** One check for commits made elsewhere; skipped while a batch runs or the quota is used up. */
  async poll(): Promise<void> {
    if (this.isFlushing || this.closed || Date.now() < this.pausedUntil || !this.treeLoaded) return;
    try {
      const ref = await this.client.repoRequest<{ object: { sha: string } }>('GET', `/git/ref/heads/${encodePath(this.branch)}`, { fresh: true });
      if (ref.object.sha === this.lastCommitSha || this.isFlushing) return;
      await this.refreshTree();
    } catch (error) {
      this.noteRateLimit(error);
      console.warn('GitHub poll error:', error instanceof Error ? error.message : error);
    }
  }

  /** Stops polling and the flush timer; what is still pending stays saved for the next opening. */
  close(): void {
    this.closed = true;
    if (this.flushTimer) clearTimeout(this.flushTimer);
    if (this.pollTimer) clearInterval(this.pollTimer);
    this.flushTimer = null;
    this.pollTimer = null;
    this.watchers.clear();
  }

  // ---- repository questions ----

  getFileHistory(path: string, page = 1, perPage = 20) {
    return this.queries.getFileHistory(normalizePath(path), page, perPage);
  }

  getFileAtCommit(path: string, ref: string) {
    return this.queries.getFileAtCommit(normalizePath(path), ref);
  }

  listDraftBranches() {
    return this.queries.listDraftBranches();
  }

  createDraftBranch(name: string) {
    return this.queries.createDraftBranch(name);
  }

  mergeDraftToMain(branch: string) {
    return this.queries.mergeDraftToMain(branch);
  }

  deleteBranch(branch: string) {
    return this.queries.deleteBranch(branch);
  }

  getMainHeadSha() {
    return this.queries.getMainHeadSha();
  }

  getRepoSizeKb() {
    return this.queries.getRepoSizeKb();
  }

  async getDeletedFiles() {
    await this.ensureTree();
    return this.queries.getDeletedFiles((path) => this.tree.isLiveFile(path));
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
