import type { FsEvent, FsEventCallback, StopWatching } from './fsAdapter';

/** Path → last-modified time (ms) of every watched file found by one walk. */
export type FileTable = Map<string, number>;

/** New paths are "create", changed times "modify", vanished paths "delete". */
export function diffFileTables(previous: FileTable, next: FileTable): FsEvent[] {
  const events: FsEvent[] = [];
  for (const [path, modified] of next) {
    const before = previous.get(path);
    if (before === undefined) events.push({ type: 'create', path });
    else if (before !== modified) events.push({ type: 'modify', path });
  }
  for (const path of previous.keys()) {
    if (!next.has(path)) events.push({ type: 'delete', path });
  }
  return events;
}

/**
 * Walks now and then `intervalMs` after each walk has finished, reporting the differences
 * between consecutive walks (the first walk reports every file as created). A failing walk is
 * skipped. Walks never overlap: in a large vault a walk can take longer than the interval, and
 * starting the next one regardless would pile walks up without end.
 */
export function startPollingWatch(
  walk: () => Promise<FileTable>,
  callback: FsEventCallback,
  intervalMs: number,
): StopWatching {
  let table: FileTable = new Map();
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const poll = async () => {
    let next: FileTable | null = null;
    try {
      next = await walk();
    } catch {
      // A failed walk changes nothing; the next one compares against the last good table.
    }
    if (stopped) return;
    if (next) {
      const events = diffFileTables(table, next);
      table = next;
      for (const event of events) {
        try {
          callback(event);
        } catch (error) {
          console.error('File watcher callback failed:', error);
        }
      }
    }
    timer = setTimeout(() => void poll(), intervalMs);
  };

  void poll();
  return () => {
    stopped = true;
    clearTimeout(timer);
  };
}
