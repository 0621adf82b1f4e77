/**
 * Recognises watcher events caused by the provider's own writes.
 *
 * Adapters report late (the desktop host 500 ms after a burst, the browser at its next poll
 * every 5 s, GitHub every 30 s), so an event may arrive long after the operation returned. Each
 * operation therefore leaves, for every path it touched, what it left there: certain text, a
 * file of any content, or nothing. An event for such a path counts as the provider's own while
 * the operation runs, and afterwards as long as the path still holds what the operation left;
 * an outside edit in the meantime changes that and is reported. Marks expire after a grace time
 * longer than any adapter's reporting delay.
 */
export type Expectation =
  | { kind: 'text'; text: string }
  | { kind: 'present' }
  | { kind: 'absent' }
  /** Names that an operation passed through (a rename that only changes letter case). */
  | { kind: 'any' };

export type MarkPath = (path: string, expectation: Expectation) => void;

export interface PathProbe {
  exists(path: string): Promise<boolean>;
  read(path: string): Promise<string>;
}

interface Mark {
  expectation: Expectation;
  /** Operations still running on this path. */
  running: number;
  /** When the mark expires (ms since the epoch), once no operation runs on it. */
  until: number;
}

export const DEFAULT_OWN_CHANGE_GRACE_MS = 60_000;

export class OwnChanges {
  private readonly marks = new Map<string, Mark>();

  constructor(
    private readonly graceMs = DEFAULT_OWN_CHANGE_GRACE_MS,
    private readonly now: () => number = Date.now,
  ) {}

  /** Runs one note-file operation; `mark` records each path it touches before touching it. */
  async run<T>(work: (mark: MarkPath) => Promise<T>): Promise<T> {
    this.prune();
    const touched = new Set<string>();
    const mark: MarkPath = (path, expectation) => {
      let entry = this.marks.get(path);
      if (!entry) this.marks.set(path, (entry = { expectation, running: 0, until: 0 }));
      entry.expectation = expectation;
      if (!touched.has(path)) {
        touched.add(path);
        entry.running += 1;
      }
    };
    try {
      return await work(mark);
    } finally {
      const until = this.now() + this.graceMs;
      for (const path of touched) {
        const entry = this.marks.get(path);
        if (!entry) continue;
        entry.running -= 1;
        entry.until = Math.max(entry.until, until);
      }
    }
  }

  /** Whether the path may have been touched by the provider (a cheap test before `isOwn`). */
  has(path: string): boolean {
    return this.marks.has(path);
  }

  /**
   * Whether an event for `path` is the echo of the provider's own change: an operation on it is
   * running, or the path still holds what the last one left there.
   */
  async isOwn(path: string, probe: PathProbe): Promise<boolean> {
    const mark = this.marks.get(path);
    if (!mark) return false;
    if (mark.running > 0) return true;
    if (mark.until < this.now()) {
      this.marks.delete(path);
      return false;
    }
    let own: boolean;
    try {
      switch (mark.expectation.kind) {
        case 'any':
          own = true;
          break;
        case 'absent':
          own = !(await probe.exists(path));
          break;
        case 'present':
          own = await probe.exists(path);
          break;
        case 'text':
          own = (await probe.read(path)) === mark.expectation.text;
          break;
      }
    } catch {
      own = false;
    }
    // Changed since: an outside edit, which takes over the path.
    if (!own && this.marks.get(path) === mark && mark.running === 0) this.marks.delete(path);
    return own;
  }

  private prune(): void {
    const now = this.now();
    for (const [path, mark] of this.marks) {
      if (mark.running === 0 && mark.until < now) this.marks.delete(path);
    }
  }
}
