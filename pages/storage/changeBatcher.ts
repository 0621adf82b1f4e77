import type { FsEvent } from '../bridge/fsAdapter';

export const EXTERNAL_CHANGE_BATCH_MS = 500;

/**
 * Collects watcher events and hands them over as one batch once none has arrived for `delayMs`,
 * so that a burst (a pull, a checkout) is handled in one pass. Batches are handled one after the
 * other, never overlapping.
 */
export class ChangeBatcher {
  private pending: FsEvent[] = [];
  private timer: ReturnType<typeof setTimeout> | null = null;
  private handling: Promise<void> = Promise.resolve();

  constructor(
    private readonly handle: (events: FsEvent[]) => Promise<void>,
    private readonly delayMs = EXTERNAL_CHANGE_BATCH_MS,
  ) {}

  add(event: FsEvent): void {
    this.pending.push(event);
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.fire(), this.delayMs);
  }

  /** Drops what is pending; a batch already being handled finishes. */
  cancel(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.pending = [];
  }

  /** Resolves when every batch handed over so far has been handled. */
  idle(): Promise<void> {
    return this.handling;
  }

  private fire(): void {
    this.timer = null;
    const events = this.pending;
    this.pending = [];
    this.handling = this.handling.then(() => this.handle(events)).catch((error) => {
      console.warn('Failed to handle external changes:', error);
    });
  }
}

/**
 * The last event of each path, paths in the order in which they first appeared.
 */
export function lastEventPerPath(events: readonly FsEvent[]): FsEvent[] {
  const last = new Map<string, FsEvent>();
  for (const event of events) last.set(event.path, event);
  return [...last.values()];
}
