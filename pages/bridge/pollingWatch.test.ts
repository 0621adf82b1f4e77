import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FsEvent } from './fsAdapter';
import { diffFileTables, startPollingWatch, type FileTable } from './pollingWatch';

const table = (entries: Record<string, number>): FileTable => new Map(Object.entries(entries));

describe('diffFileTables', () => {
  it('reports new, changed and vanished paths once each', () => {
    const events = diffFileTables(table({ 'v/a.md': 1, 'v/b.md': 1, 'v/c.md': 1 }), table({ 'v/a.md': 1, 'v/b.md': 3, 'v/d.md': 1 }));
    expect(events).toEqual([
      { type: 'modify', path: 'v/b.md' },
      { type: 'create', path: 'v/d.md' },
      { type: 'delete', path: 'v/c.md' },
    ]);
  });
});

describe('startPollingWatch', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  /** A walk whose results the test hands out one by one. */
  function scriptedWalks() {
    const pending: Array<{ resolve: (t: FileTable) => void; reject: (e: Error) => void }> = [];
    const walk = () => new Promise<FileTable>((resolve, reject) => pending.push({ resolve, reject }));
    return { walk, pending };
  }

  it('starts the next walk only after the previous one finished, then after the interval', async () => {
    const { walk, pending } = scriptedWalks();
    const events: FsEvent[] = [];
    const stop = startPollingWatch(walk, (e) => events.push(e), 1000);
    expect(pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(5000); // the first walk is slow: nothing else starts
    expect(pending).toHaveLength(1);
    pending[0].resolve(table({ 'v/a.md': 1 }));
    await vi.advanceTimersByTimeAsync(999);
    expect(pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(pending).toHaveLength(2);
    pending[1].resolve(table({ 'v/a.md': 1, 'v/b.md': 5 }));
    await vi.advanceTimersByTimeAsync(0);
    expect(events).toEqual([
      { type: 'create', path: 'v/a.md' },
      { type: 'create', path: 'v/b.md' },
    ]);
    stop();
  });

  it('skips a failing walk and stops polling when stopped', async () => {
    const { walk, pending } = scriptedWalks();
    const events: FsEvent[] = [];
    const stop = startPollingWatch(walk, (e) => events.push(e), 1000);
    pending[0].resolve(table({ 'v/a.md': 1 }));
    await vi.advanceTimersByTimeAsync(1000);
    pending[1].reject(new Error('NotFoundError'));
    await vi.advanceTimersByTimeAsync(1000);
    pending[2].resolve(table({}));
    await vi.advanceTimersByTimeAsync(0);
    expect(events).toEqual([
      { type: 'create', path: 'v/a.md' },
      { type: 'delete', path: 'v/a.md' },
    ]);
    stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(pending).toHaveLength(3);
  });
});
