/**
 * The editor's autosave as plain logic: a save runs a fixed delay after the last change, or at
 * the latest a ceiling after the first unsaved one (so steady typing is still saved every few
 * seconds and a crash loses little), keyed by the note being edited. Values are read when the save runs, so a change only has to say
 * that something changed; the caller keeps the values.
 */

export type SaveStatus = 'idle' | 'saving' | 'saved' | 'error';

export const SAVE_STATUS_TEXT: Record<SaveStatus, string> = {
  idle: '',
  saving: 'Saving...',
  saved: 'Saved',
  error: 'Error saving',
};

export const AUTOSAVE_DELAY_MS = 800;
export const AUTOSAVE_MAX_WAIT_MS = 5000;

export interface AutosaveOptions<V> {
  /** The values as they stand now; called when a save starts. */
  read: () => V;
  /**
   * The values as they stand now for a save the delay started, when making them would hold the
   * page (a large conversion): taken at once, they may be finished off the page's thread. A save
   * that must start at once (a flush, another note) uses `read`.
   */
  readLater?: () => Promise<V>;
  /** Writes the values of one note; a rejection marks the save as failed. */
  save: (noteId: string, values: V) => Promise<unknown>;
  onStatusChange?: (status: SaveStatus) => void;
  /** Whether two snapshots hold the same values (then nothing is written). Default: JSON equality. */
  equals?: (a: V, b: V) => boolean;
  /** Default 800 ms. */
  delayMs?: number;
  /** Longest wait from the first unsaved change to its save while changes keep coming. Default 5000 ms. */
  maxWaitMs?: number;
}

export interface PendingEdit<V> {
  noteId: string;
  values: V;
}

const jsonEquals = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export class AutosaveController<V> {
  private noteId: string | null = null;
  /** What the file holds as far as we know: the loaded values, then each saved snapshot. */
  private stored: V | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Runs the save when changes keep postponing `timer`; armed by the first unsaved change. */
  private ceiling: ReturnType<typeof setTimeout> | null = null;
  /** The last save of the current note failed: its edits are still unsaved. */
  private failed = false;
  /** Saves run one after another, so two writes of one note never overlap. */
  private queue: Promise<boolean> = Promise.resolve(true);
  private currentStatus: SaveStatus = 'idle';
  private readonly delayMs: number;
  private readonly maxWaitMs: number;
  private readonly equals: (a: V, b: V) => boolean;

  constructor(private readonly options: AutosaveOptions<V>) {
    this.delayMs = options.delayMs ?? AUTOSAVE_DELAY_MS;
    this.maxWaitMs = options.maxWaitMs ?? AUTOSAVE_MAX_WAIT_MS;
    this.equals = options.equals ?? jsonEquals;
  }

  get status(): SaveStatus {
    return this.currentStatus;
  }

  get activeNoteId(): string | null {
    return this.noteId;
  }

  /** True while a change waits for its delay, or after a failed save until one succeeds. */
  get hasPendingChange(): boolean {
    return this.timer !== null || this.failed;
  }

  /**
   * Moves to another note (or to none). A save still waiting for the previous note runs at once,
   * with the values `read` gives before `apply` runs; then `apply` puts the new note's values in
   * place, and what `read` gives after it counts as stored: loading is not a change.
   */
  switchNote(noteId: string | null, apply: () => void): Promise<boolean> {
    const flushed = this.flush();
    apply();
    this.noteId = noteId;
    this.failed = false;
    this.stored = noteId === null ? null : this.options.read();
    this.setStatus('idle');
    return flushed;
  }

  /**
   * Something changed: the save runs once the delay has passed without a further change, or when
   * the ceiling since the first unsaved change is reached, whichever comes first.
   */
  changed(): void {
    if (this.noteId === null) return;
    if (this.timer !== null) clearTimeout(this.timer);
    const due = () => {
      this.clearTimer();
      void this.saveNow(true);
    };
    this.timer = setTimeout(due, this.delayMs);
    this.ceiling ??= setTimeout(due, this.maxWaitMs);
  }

  /** The change still waiting for its delay, with the values as they stand now. */
  pendingEdit(): PendingEdit<V> | null {
    if (!this.hasPendingChange || this.noteId === null) return null;
    return { noteId: this.noteId, values: this.options.read() };
  }

  /**
   * Runs a waiting save (or retries a failed one) at once. Resolves once every save started so
   * far has ended: true when the last of them succeeded (or there was nothing to save).
   */
  flush(): Promise<boolean> {
    if (!this.hasPendingChange) return this.queue;
    this.clearTimer();
    return this.saveNow();
  }

  /** Forgets a waiting change without saving it. */
  cancel(): void {
    this.clearTimer();
  }

  private saveNow(later = false): Promise<boolean> {
    const noteId = this.noteId;
    if (noteId === null) return this.queue;
    // Read at once: the caller may replace the values right after this returns.
    const reading = later && this.options.readLater ? this.options.readLater() : Promise.resolve(this.options.read());
    // Awaited in the queued save; this keeps an early rejection from counting as unhandled.
    reading.catch(() => undefined);
    this.queue = this.queue.then(async () => {
      try {
        const values = await reading;
        if (this.noteId === noteId && this.stored !== null && this.equals(values, this.stored)) return true;
        this.setStatus('saving');
        await this.options.save(noteId, values);
        if (this.noteId === noteId) {
          this.stored = values;
          this.failed = false;
        }
        this.setStatus('saved');
        return true;
      } catch (error) {
        console.error('Failed to save note:', error);
        if (this.noteId === noteId) this.failed = true;
        this.setStatus('error');
        return false;
      }
    });
    return this.queue;
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    if (this.ceiling !== null) clearTimeout(this.ceiling);
    this.timer = null;
    this.ceiling = null;
  }

  private setStatus(status: SaveStatus): void {
    if (status === this.currentStatus) return;
    this.currentStatus = status;
    this.options.onStatusChange?.(status);
  }
}
