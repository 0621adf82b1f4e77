import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushAll, registerFlush } from '../../state/flushOnClose';
import { AutosaveController, type SaveStatus } from './autosave';

interface Values {
  title: string;
  content: string;
}

function setup(saveImpl?: (id: string, values: Values) => Promise<unknown>) {
  let values: Values = { title: '', content: '' };
  const saves: Array<[string, Values]> = [];
  const statuses: SaveStatus[] = [];
  const save = vi.fn(async (id: string, v: Values) => {
    saves.push([id, v]);
    await saveImpl?.(id, v);
  });
  const controller = new AutosaveController<Values>({
    read: () => values,
    save,
    onStatusChange: (status) => statuses.push(status),
  });
  const edit = (patch: Partial<Values>) => {
    values = { ...values, ...patch };
    controller.changed();
  };
  const open = (id: string | null, loaded: Values) =>
    controller.switchNote(id, () => {
      values = loaded;
    });
  return { controller, saves, statuses, edit, open, save };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('autosave', () => {
  it('saves once, 800 ms after the last of a run of changes', async () => {
    const { saves, edit, open, statuses } = setup();
    await open('a', { title: 'A', content: '<p></p>' });
    for (let i = 1; i <= 12; i++) {
      edit({ content: `<p>${'x'.repeat(i)}</p>` });
      await vi.advanceTimersByTimeAsync(300);
    }
    expect(saves).toEqual([]);
    await vi.advanceTimersByTimeAsync(499);
    expect(saves).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves).toEqual([['a', { title: 'A', content: `<p>${'x'.repeat(12)}</p>` }]]);
    expect(statuses).toEqual(['saving', 'saved']);
  });

  it('saves steady typing at most 5 s after its first unsaved change, and the rest after the pause', async () => {
    const { saves, edit, open } = setup();
    await open('a', { title: 'A', content: '' });
    const savedAt: number[] = [];
    let typed = 0;
    // A keystroke every 100 ms for 12 s: the 800 ms pause never comes.
    for (let t = 0; t < 12_000; t += 100) {
      edit({ content: 'x'.repeat(++typed) });
      const before = saves.length;
      await vi.advanceTimersByTimeAsync(100);
      if (saves.length > before) savedAt.push(t + 100);
    }
    // First unsaved change at 0 -> saved at 5000; the next one (5000) -> 10000.
    expect(savedAt).toEqual([5000, 10_000]);
    expect(saves.map(([, v]) => v.content.length)).toEqual([50, 100]);
    await vi.advanceTimersByTimeAsync(800);
    expect(saves.at(-1)?.[1].content).toHaveLength(120);
    expect(saves).toHaveLength(3);
    // After a save the ceiling starts again from the next change, not from the old one.
    edit({ content: 'y' });
    await vi.advanceTimersByTimeAsync(799);
    expect(saves).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves).toHaveLength(4);
  });

  it('does not save the load itself, nor a change that leaves the values as loaded', async () => {
    const { saves, edit, open } = setup();
    await open('a', { title: 'A', content: '<p>one</p>' });
    await vi.advanceTimersByTimeAsync(2000);
    edit({ content: '<p>one!</p>' });
    edit({ content: '<p>one</p>' });
    await vi.advanceTimersByTimeAsync(2000);
    expect(saves).toEqual([]);
  });

  it('saves the previous note at once when another note opens within the delay', async () => {
    const { saves, edit, open } = setup();
    await open('a', { title: 'A', content: '<p></p>' });
    edit({ title: 'A2' });
    await vi.advanceTimersByTimeAsync(200);
    const switched = open('b', { title: 'B', content: '<p>b</p>' });
    await switched;
    expect(saves).toEqual([['a', { title: 'A2', content: '<p></p>' }]]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(saves).toHaveLength(1);
  });

  it('shows the error status after a failed save and retries on the next change', async () => {
    let fail = true;
    const { saves, edit, open, statuses } = setup(async () => {
      if (fail) throw new Error('disk full');
    });
    await open('a', { title: 'A', content: '' });
    edit({ content: '<p>x</p>' });
    await vi.advanceTimersByTimeAsync(800);
    expect(statuses.at(-1)).toBe('error');
    fail = false;
    edit({ content: '<p>xy</p>' });
    await vi.advanceTimersByTimeAsync(800);
    expect(saves.map(([, v]) => v.content)).toEqual(['<p>x</p>', '<p>xy</p>']);
    expect(statuses.at(-1)).toBe('saved');
  });

  it('retries a failed save when flushed, as at page close', async () => {
    let fail = true;
    const { saves, edit, open, controller } = setup(async () => {
      if (fail) throw new Error('offline');
    });
    await open('a', { title: 'A', content: '' });
    edit({ content: 'x' });
    await vi.advanceTimersByTimeAsync(800);
    expect(controller.pendingEdit()).toEqual({ noteId: 'a', values: { title: 'A', content: 'x' } });
    fail = false;
    await expect(controller.flush()).resolves.toBe(true);
    expect(saves).toHaveLength(2);
    expect(controller.pendingEdit()).toBeNull();
  });

  it('runs saves one after another and reports through flush when they are done', async () => {
    const releases: Array<() => void> = [];
    const { saves, edit, open, controller } = setup(() => new Promise<void>((resolve) => releases.push(resolve)));
    await open('a', { title: 'A', content: '' });
    edit({ content: '1' });
    await vi.advanceTimersByTimeAsync(800);
    edit({ content: '2' });
    let flushed = false;
    void controller.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(saves).toHaveLength(1);
    releases.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(saves.map(([, v]) => v.content)).toEqual(['1', '2']);
    expect(flushed).toBe(false);
    releases.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed).toBe(true);
  });

  it('saves a waiting change when the flush registry runs at page close', async () => {
    const { saves, edit, open, controller } = setup();
    const unregister = registerFlush(async () => {
      await controller.flush();
    });
    try {
      await open('a', { title: 'A', content: '' });
      edit({ content: '<p>typed just before closing</p>' });
      await vi.advanceTimersByTimeAsync(200);
      await flushAll();
      expect(saves).toEqual([['a', { title: 'A', content: '<p>typed just before closing</p>' }]]);
    } finally {
      unregister();
    }
  });

  it('ignores changes while no note is open', async () => {
    const { saves, edit, open, controller } = setup();
    await open(null, { title: '', content: '' });
    edit({ content: 'x' });
    expect(controller.hasPendingChange).toBe(false);
    await vi.advanceTimersByTimeAsync(2000);
    expect(saves).toEqual([]);
  });

  describe('values finished off the page', () => {
    /** A controller whose timed saves read through a conversion that finishes when released. */
    function deferred() {
      let values: Values = { title: 'A', content: '' };
      const saves: Array<[string, Values]> = [];
      const conversions: Array<{ finish: () => void; fail: () => void }> = [];
      const controller = new AutosaveController<Values>({
        read: () => ({ ...values, content: `read:${values.content}` }),
        readLater: () => {
          const taken = values;
          return new Promise((resolve, reject) =>
            conversions.push({ finish: () => resolve({ ...taken, content: `later:${taken.content}` }), fail: () => reject(new Error('no worker')) }),
          );
        },
        save: async (id, v) => void saves.push([id, v]),
      });
      const edit = (content: string) => {
        values = { ...values, content };
        controller.changed();
      };
      return { controller, saves, conversions, edit };
    }

    it('saves the values as they were when the delay ran out, even if typing goes on meanwhile', async () => {
      const { controller, saves, conversions, edit } = deferred();
      await controller.switchNote('a', () => undefined);
      edit('one');
      await vi.advanceTimersByTimeAsync(800);
      edit('one two');
      expect(saves).toEqual([]);
      conversions[0].finish();
      await vi.advanceTimersByTimeAsync(0);
      expect(saves).toEqual([['a', { title: 'A', content: 'later:one' }]]);
      // A flush cannot wait for a conversion: it reads in place, after the save before it.
      await controller.flush();
      expect(saves.at(-1)).toEqual(['a', { title: 'A', content: 'read:one two' }]);
      expect(conversions).toHaveLength(1);
    });

    it('reports a failed conversion as a failed save and keeps the change waiting', async () => {
      const { controller, saves, conversions, edit } = deferred();
      await controller.switchNote('a', () => undefined);
      edit('one');
      await vi.advanceTimersByTimeAsync(800);
      conversions[0].fail();
      await vi.advanceTimersByTimeAsync(0);
      expect(controller.status).toBe('error');
      expect(controller.hasPendingChange).toBe(true);
      expect(await controller.flush()).toBe(true);
      expect(saves).toEqual([['a', { title: 'A', content: 'read:one' }]]);
    });
  });
});
