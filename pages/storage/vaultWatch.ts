// Watching a vault for outside changes: the adapter's events, filtered and batched, handled
// against the index, and reported to listeners as note-level changes.
import type { FsEvent, StopWatching } from '../bridge/fsAdapter';
import { isWatchedNotePath } from './format';
import { ChangeBatcher, lastEventPerPath } from './changeBatcher';
import { applyExternalChange, type ExternalChange, type ExternalChangeListener } from './externalChanges';
import { full, type VaultContext } from './vaultContext';
import { toVaultRelative } from './vaultPaths';

export class VaultWatch {
  private readonly listeners = new Set<ExternalChangeListener>();
  private readonly batcher: ChangeBatcher;
  private stopAdapterWatch: StopWatching | null = null;
  private starting: Promise<StopWatching> | null = null;
  /** Bumped by `stop`, so that a watch still starting then is stopped when it arrives. */
  private generation = 0;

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
    if (isWatchedNotePath(path)) this.batcher.add({ type: event.type, path });
  }

  private async handleBatch(events: FsEvent[]): Promise<void> {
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
