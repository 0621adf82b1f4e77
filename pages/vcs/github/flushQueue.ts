// When the pending writes are committed: three seconds after the last change, or at once when
// asked; one batch at a time, failed paths queued again with a growing delay.
import type { BranchState } from './branchState';
import type { FileCommitter } from './commitFile';
import { GitHubError } from './githubClient';
import type { TreeSync } from './treeSync';

export const FLUSH_DELAY = 3000;
const MAX_BACKOFF = 5 * 60_000;

export class FlushQueue {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private running: Promise<void> | null = null;
  private failures = 0;
  /** The message of the last failed write, until a batch succeeds. */
  lastError: string | null = null;

  constructor(
    private readonly s: BranchState,
    private readonly treeSync: TreeSync,
    private readonly committer: FileCommitter,
    /** Default 3000 ms. */
    private readonly delayMs = FLUSH_DELAY,
  ) {}

  schedule(delay = this.delayMs): void {
    if (this.s.closed) return;
    this.cancel();
    const wait = Math.max(delay, this.s.pausedUntil - Date.now());
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush().catch((error: unknown) => console.error('GitHub flush error:', error instanceof Error ? error.message : error));
    }, wait);
  }

  cancel(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  /**
   * Commits everything pending now and waits for it. Fails with the first failed path's error
   * while anything of that batch is still pending (it stays queued and is retried).
   */
  async flush(): Promise<void> {
    while (this.running) await this.running.catch(() => undefined);
    if (this.s.pending.size === 0) return;
    if (Date.now() < this.s.pausedUntil) {
      const at = new Date(this.s.pausedUntil).toLocaleTimeString();
      throw new GitHubError(`GitHub rate limit reached; changes will be saved after ${at}.`, 403, this.s.pausedUntil);
    }
    this.cancel();
    this.running = this.runBatch();
    try {
      await this.running;
    } finally {
      this.running = null;
    }
  }

  private async runBatch(): Promise<void> {
    const s = this.s;
    const batch = [...s.pending];
    s.pending.clear();
    s.inFlight = new Map(batch);
    s.isFlushing = true;
    s.changed();
    const message = `Update ${batch.length} ${batch.length === 1 ? 'file' : 'files'} via Scrivlo`;
    let firstError: unknown = null;
    let stopped = false;
    for (const [path, content] of batch) {
      try {
        if (stopped) throw firstError;
        await this.committer.commit(path, content, message);
        if (!s.pending.has(path)) s.baseShas.delete(path);
      } catch (error) {
        if (!stopped) console.error(`GitHub flush failed for ${path}:`, error instanceof Error ? error.message : error);
        firstError ??= error;
        s.noteRateLimit(error);
        // Out of quota: the rest of the batch would fail the same way.
        if (error instanceof GitHubError && error.rateLimitResetAt) stopped = true;
        if (!s.pending.has(path)) s.pending.set(path, content);
      } finally {
        s.inFlight.delete(path);
      }
    }
    try {
      await this.treeSync.refresh();
    } catch (error) {
      console.warn('GitHub tree refresh after commit failed:', error);
    }
    s.isFlushing = false;
    await s.persist();
    if (firstError) {
      this.failures += 1;
      this.lastError = firstError instanceof Error ? firstError.message : String(firstError);
      this.schedule(Math.min(this.delayMs * 2 ** (this.failures - 1), MAX_BACKOFF));
      s.changed();
      throw firstError;
    }
    this.failures = 0;
    this.lastError = null;
    s.changed();
  }
}
