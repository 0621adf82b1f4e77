// What an open branch holds while the vault is open: its tree, the texts read, the writes not yet
// committed (kept in IndexedDB too, so a closed page loses nothing) and who listens for changes.
// The adapter's parts (tree refresh, committing, flushing) all work on this one record.
import { base64ToBytes } from '../../bridge/base64';
import type { FsEvent, FsEventCallback } from '../../bridge/fsAdapter';
import { createLimiter } from '../../storage/concurrency';
import { decodeContent, GitHubError, type GitHubClient } from './githubClient';
import type { PendingContent, PendingStore } from './pendingStore';
import { RepoTree } from './repoTree';

/**
 * Blob reads in flight at once. Opening reads every note; over HTTP/2 more reads at once hide
 * more of each answer's wait, while GitHub allows at most 100 requests at once per user.
 */
export const BLOB_READS_IN_FLIGHT = 24;

export interface Blob {
  content: string;
  encoding: string;
}

export class BranchState {
  readonly pending = new Map<string, PendingContent>();
  readonly tree = new RepoTree(this.pending);
  readonly contentCache = new Map<string, string>();
  /** Sha of each pending path as it was when we last read it: tells a remote edit from our own. */
  readonly baseShas = new Map<string, string>();
  /** The batch being committed: each path with the change it carries. */
  inFlight = new Map<string, PendingContent>();
  lastCommitSha: string | null = null;
  treeLoaded = false;
  isFlushing = false;
  /** No request that can wait is sent before this time (ms since the epoch): the quota is used up. */
  pausedUntil = 0;
  closed = false;
  readonly watchers = new Set<FsEventCallback>();
  private readonly listeners = new Set<() => void>();
  private readonly readBlobLimited = createLimiter(BLOB_READS_IN_FLIGHT);
  private persistChain: Promise<void> = Promise.resolve();

  constructor(
    readonly client: GitHubClient,
    public branch: string,
    private readonly store: PendingStore,
    private readonly storeKey: string,
  ) {}

  readBlob(sha: string): Promise<Blob> {
    return this.readBlobLimited(() => this.client.repoRequest<Blob>('GET', `/git/blobs/${sha}`));
  }

  async blobText(sha: string): Promise<string> {
    const blob = await this.readBlob(sha);
    return decodeContent(blob.content, blob.encoding);
  }

  async blobBytes(sha: string): Promise<Uint8Array> {
    const blob = await this.readBlob(sha);
    return blob.encoding === 'base64' ? base64ToBytes(blob.content.replace(/\n/g, '')) : new TextEncoder().encode(blob.content);
  }

  emit(events: FsEvent[]): void {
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

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  changed(): void {
    for (const listener of [...this.listeners]) listener();
  }

  noteRateLimit(error: unknown): void {
    if (error instanceof GitHubError && error.rateLimitResetAt) this.pausedUntil = Math.max(this.pausedUntil, error.rateLimitResetAt);
  }

  /** Takes back the writes an earlier session left uncommitted; what is queued now wins. */
  async loadSaved(): Promise<void> {
    try {
      const saved = await this.store.load(this.storeKey);
      for (const [path, content] of saved?.changes ?? []) if (!this.pending.has(path)) this.pending.set(path, content);
      for (const [path, sha] of Object.entries(saved?.baseShas ?? {})) if (!this.baseShas.has(path)) this.baseShas.set(path, sha);
    } catch (error) {
      console.warn('Failed to read uncommitted GitHub changes:', error);
    }
  }

  persist(): Promise<void> {
    const record = { changes: [...this.pending], baseShas: Object.fromEntries(this.baseShas) };
    // In-flight paths stay saved until their commit is made.
    for (const [path, content] of this.inFlight) {
      if (!this.pending.has(path)) record.changes.push([path, content]);
    }
    this.persistChain = this.persistChain
      .then(() => this.store.save(this.storeKey, record))
      .catch((error: unknown) => console.warn('Failed to keep uncommitted GitHub changes:', error));
    return this.persistChain;
  }
}
