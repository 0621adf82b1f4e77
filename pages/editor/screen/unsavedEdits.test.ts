import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearUnsavedEdit, replayUnsavedEdits, stashUnsavedEdit, UNSAVED_EDITS_KEY } from './unsavedEdits';

const at = (iso: string) => new Date(iso);

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('edits put aside at page close', () => {
  it('writes an edit put aside for a note of the open vault, then forgets it', async () => {
    stashUnsavedEdit('a', { title: 'A', content: '<p>late</p>' }, localStorage, at('2025-01-10T12:00:01.000Z'));
    const save = vi.fn(async () => undefined);
    const written = await replayUnsavedEdits({ notes: [{ id: 'a', updatedAt: '2025-01-10T12:00:00.000Z' }], save });
    expect(written).toEqual(['a']);
    expect(save).toHaveBeenCalledWith('a', { title: 'A', content: '<p>late</p>' });
    expect(localStorage.getItem(UNSAVED_EDITS_KEY)).toBeNull();
  });

  it('drops an edit whose note changed after it was put aside, and keeps one of another vault', async () => {
    stashUnsavedEdit('a', { content: 'old' }, localStorage, at('2025-01-10T12:00:00.000Z'));
    stashUnsavedEdit('elsewhere', { content: 'x' }, localStorage, at('2025-01-10T12:00:00.000Z'));
    const save = vi.fn(async () => undefined);
    const written = await replayUnsavedEdits({ notes: [{ id: 'a', updatedAt: '2025-01-10T12:05:00.000Z' }], save });
    expect(written).toEqual([]);
    expect(save).not.toHaveBeenCalled();
    expect(Object.keys(JSON.parse(localStorage.getItem(UNSAVED_EDITS_KEY)!))).toEqual(['elsewhere']);
  });

  it('keeps an edit whose write failed', async () => {
    stashUnsavedEdit('a', { content: 'x' }, localStorage, at('2025-01-10T12:00:01.000Z'));
    const written = await replayUnsavedEdits({
      notes: [{ id: 'a', updatedAt: '2025-01-10T12:00:00.000Z' }],
      save: async () => {
        throw new Error('read-only');
      },
    });
    expect(written).toEqual([]);
    expect(localStorage.getItem(UNSAVED_EDITS_KEY)).toContain('"a"');
  });

  it('clears an edit once saved, but not a newer one put aside meanwhile', () => {
    stashUnsavedEdit('a', { content: 'newer' }, localStorage, at('2025-01-10T12:00:05.000Z'));
    clearUnsavedEdit('a', localStorage, at('2025-01-10T12:00:01.000Z'));
    expect(localStorage.getItem(UNSAVED_EDITS_KEY)).toContain('newer');
    clearUnsavedEdit('a', localStorage, at('2025-01-10T12:00:05.000Z'));
    expect(localStorage.getItem(UNSAVED_EDITS_KEY)).toBeNull();
  });

  it('survives a damaged record', async () => {
    localStorage.setItem(UNSAVED_EDITS_KEY, '{not json');
    await expect(replayUnsavedEdits({ notes: [], save: async () => undefined })).resolves.toEqual([]);
    stashUnsavedEdit('a', { content: 'x' });
    expect(localStorage.getItem(UNSAVED_EDITS_KEY)).toContain('"a"');
  });
});
