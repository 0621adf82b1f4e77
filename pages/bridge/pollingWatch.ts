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
 * Walks now and every `intervalMs`, reporting the differences between consecutive walks (the
 * first walk reports every file as created). A failing walk is skipped. Walks may overlap when
 * one is slow; each replaces the table when it is done, except that a walk finishing after a
 * newer one has been applied is dropped, so that stale results never undo newer ones.
 */
export function startPollingWatch(
  walk: () => Promise<FileTable>,
  callback: FsEventCallback,
  intervalMs: number,
): StopWatching {
  let table: FileTable = new Map();
  let started = 0;
  let applied = 0;
  let stopped = false;

  const poll = async () => {
    const sequence = ++started;
    let next: FileTable;
    try {
      next = await walk();
    } catch {
      return;
    }
    if (stopped || sequence < applied) return;
    applied = sequence;
    const events = diffFileTables(table, next);
    table = next;
    for (const event of events) {
      try {
        callback(event);
      } catch (error) {
        console.error('File watcher callback failed:', error);
      }
    }
  };

  void poll();
  const timer = setInterval(() => void poll(), intervalMs);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}
