import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from './toastStore';

beforeEach(() => {
  vi.useFakeTimers();
  useToastStore.setState({ toasts: [] });
});
afterEach(() => vi.useRealTimers());

describe('toast store', () => {
  it('shows a toast as "info" by default and removes it after 3000 ms', () => {
    const id = useToastStore.getState().addToast('Saved');
    expect(useToastStore.getState().toasts).toEqual([{ id, message: 'Saved', type: 'info' }]);
    vi.advanceTimersByTime(2999);
    expect(useToastStore.getState().toasts).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(useToastStore.getState().toasts).toEqual([]);
  });

  it('removes one toast at once and leaves the others to their own timers', () => {
    const { addToast, removeToast } = useToastStore.getState();
    const first = addToast('Failed to delete note', 'error');
    vi.advanceTimersByTime(1000);
    const second = addToast('Copied', 'success');
    removeToast(first);
    expect(useToastStore.getState().toasts.map((t) => t.id)).toEqual([second]);
    vi.advanceTimersByTime(2000);
    expect(useToastStore.getState().toasts.map((t) => t.id)).toEqual([second]);
    vi.advanceTimersByTime(1000);
    expect(useToastStore.getState().toasts).toEqual([]);
    expect(first).not.toBe(second);
  });
});
