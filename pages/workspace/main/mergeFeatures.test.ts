import { describe, expect, it, vi } from 'vitest';
import { mergeFeatures } from './mergeFeatures';

describe('mergeFeatures', () => {
  it('merges editor slots and panels key by key and keeps each feature\'s own', () => {
    const merged = mergeFeatures([
      { editor: { slots: { outlineButton: 'outline' }, locked: true }, rightPanels: { outline: 'panel' } },
      { editor: { slots: { exportMenu: 'export' } }, rightPanels: { chat: 'chat' } },
    ]);
    expect(merged.editor?.slots).toEqual({ outlineButton: 'outline', exportMenu: 'export' });
    expect(merged.editor?.locked).toBe(true);
    expect(merged.rightPanels).toEqual({ outline: 'panel', chat: 'chat' });
  });

  it('runs every start hook and every disarm', async () => {
    const load = [vi.fn(), vi.fn()];
    const disarm = [vi.fn(), vi.fn()];
    const merged = mergeFeatures([
      { loadPinState: load[0], armSyncSchedule: () => disarm[0] },
      { loadPinState: load[1], armSyncSchedule: () => disarm[1] },
    ]);
    await merged.loadPinState?.();
    merged.armSyncSchedule?.()();
    for (const fn of [...load, ...disarm]) expect(fn).toHaveBeenCalledTimes(1);
  });

  it('leaves out what no feature gives', () => {
    expect(mergeFeatures([{}, {}])).toEqual({});
  });
});
