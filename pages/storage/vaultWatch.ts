// Watching a vault for outside changes: the adapter's events, filtered and batched, handled
// against the index, and reported to listeners as note-level changes.
import type { FsEvent, StopWatching } from '../bridge/fsAdapter';
import { isWatchedNotePath } from './format';
import { ChangeBatcher, lastEventPerPath } from './changeBatcher';
import { applyExternalChange, type ExternalChange, type ExternalChangeListener } from './externalChanges';
import { full, type VaultContext } from './vaultContext';
import { toVaultRelative } from './vaultPaths';
import { listNoteFiles } from './vaultWalker';

/** File times may trail the moment their change was seen by this much. */
const RESCAN_SLACK_MS = 2000;

export class VaultWatch {
  private readonly listeners = new Set<ExternalChangeListener>();
  private readonly batcher: ChangeBatcher;
  private stopAdapterWatch: StopWatching | null = null;
  private starting: Promise<StopWatching> | null = null;
  /** Bumped by `stop`, so that a watch still starting then is stopped when it arrives. */
  private generation = 0;
  /** When outside changes were last known to be handled; a rescan looks for newer files. */
  private settledAt = Date.now();
  private rescanning: Promise<void> | null = null;

  constructor(
    private readonly context: () => VaultContext,
    batchDelayMs: number,
  ) {
    this.batcher = new ChangeBatcher((events) => this.handleBatch(events), batchDelayMs);
  }

  /** Starts the adapter's watch of the vault root; the stop function (the same one when running). */
  start(): Promise<StopWatching> {
    const stop = () => this.stop();
    if (this.stopAdapterWatch) return Promise.resolve(stop);
    if (!this.starting) {
      const generation = this.generation;
      const ctx = this.context();
      this.settledAt = Date.now();
      this.starting = ctx.fs
        .watch(ctx.root, (event) => this.onAdapterEvent(ctx, event))
        .then((adapterStop) => {
          if (generation !== this.generation) adapterStop();
          else this.stopAdapterWatch = adapterStop;
          return stop;
        })
        .finally(() => {
          this.starting = null;
        });
    }
    return this.starting;
  }

  stop(): void {
    this.generation += 1;
    this.stopAdapterWatch?.();
    this.stopAdapterWatch = null;
    this.batcher.cancel();
  }

  addListener(listener: ExternalChangeListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private onAdapterEvent(ctx: VaultContext, event: FsEvent): void {
    const path = toVaultRelative(ctx.root, event.path);
    if (path === '' && event.type === 'modify') {
      this.rescan(ctx);
      return;
    }
    if (isWatchedNotePath(path)) this.batcher.add({ type: event.type, path });
  }

  /**
   * The adapter lost changes: compare the vault on disk with the index and handle the
   * difference as outside changes (new files, vanished files, files written since the last
   * handled batch).
   */
  private rescan(ctx: VaultContext): void {
    if (this.rescanning) return;
    const since = this.settledAt - RESCAN_SLACK_MS;
    const generation = this.generation;
    this.rescanning = (async () => {
      const onDisk = new Set((await listNoteFiles(ctx.fs, ctx.root, [])).filter(isWatchedNotePath));
      const known = new Set([...ctx.index.entries()].map((entry) => entry.path));
      const events: FsEvent[] = [];
      for (const path of onDisk) {
        if (!known.has(path)) {
          events.push({ type: 'create', path });
          continue;
        }
        const status = await ctx.fs.stat(full(ctx, path)).catch(() => null);
        if (status && status.modifiedAt.getTime() >= since) events.push({ type: 'modify', path });
      }
      for (const path of known) if (!onDisk.has(path)) events.push({ type: 'delete', path });
      if (generation === this.generation && events.length > 0) await this.handleBatch(events);
    })()
      .catch((error) => console.warn('Failed to rescan the vault after lost changes:', error))
      .finally(() => {
        this.rescanning = null;
      });
  }

  private async handleBatch(events: FsEvent[]): Promise<void> {
    this.settledAt = Date.now();
    const ctx = this.context();
    const probe = {
      exists: (path: string) => ctx.fs.exists(full(ctx, path)),
      read: (path: string) => ctx.fs.readFile(full(ctx, path)),
    };
    for (const event of lastEventPerPath(events)) {
      try {
        // The echo of the provider's own write, possibly reported long after it returned.
        if (ctx.own.has(event.path) && (await ctx.own.isOwn(event.path, probe))) continue;
        const change = await applyExternalChange(ctx, event.type, event.path);
        if (change) this.report(change);
      } catch (error) {
        console.warn('Failed to handle external change:', event, error);
      }
    }
  }

  /** Calls every listener; one that fails does not keep the others from hearing of the change. */
  private report(change: ExternalChange): void {
    for (const listener of [...this.listeners]) {
      try {
        const result: unknown = listener(change);
        if (result instanceof Promise) result.catch((error) => console.warn('External change listener error:', error));
      } catch (error) {
        console.warn('External change listener error:', error);
      }
    }
  }
}
