import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { visibleRange, type RowRange } from './windowing';

export interface WindowedList<T extends HTMLElement> {
  /** Put on the scrolling element. */
  ref: (element: T | null) => void;
  element: T | null;
  /** The rows to draw. */
  range: RowRange;
  /** Height of the whole list: the inner element's height. */
  totalHeight: number;
}

const sameRange = (a: RowRange, b: RowRange) => a.start === b.start && a.end === b.end;

/**
 * Windowing for a list whose rows stand at `offsets` (see `rowOffsets`): follows the scroll
 * position and the size of the scrolling element and re-renders only when the drawn range
 * changes. Before the element has a size (or without layout) one window height is assumed.
 */
export function useWindowedList<T extends HTMLElement>(offsets: readonly number[], overscan = 6): WindowedList<T> {
  const [element, setElement] = useState<T | null>(null);
  const [view, setView] = useState({ top: 0, height: 0 });
  const latest = useRef({ offsets, overscan, view });
  latest.current = { offsets, overscan, view };

  useLayoutEffect(() => {
    if (!element) return;
    const update = () => {
      const next = { top: element.scrollTop, height: element.clientHeight };
      const { offsets: rows, overscan: extra, view: shown } = latest.current;
      const fallback = (h: number) => h || window.innerHeight;
      if (
        next.height === shown.height &&
        sameRange(visibleRange(rows, next.top, fallback(next.height), extra), visibleRange(rows, shown.top, fallback(shown.height), extra))
      ) {
        return;
      }
      setView(next);
    };
    update();
    element.addEventListener('scroll', update, { passive: true });
    const resize = typeof ResizeObserver === 'function' ? new ResizeObserver(update) : null;
    resize?.observe(element);
    window.addEventListener('resize', update);
    return () => {
      element.removeEventListener('scroll', update);
      resize?.disconnect();
      window.removeEventListener('resize', update);
    };
  }, [element]);

  const ref = useCallback((next: T | null) => setElement(next), []);
  const range = visibleRange(offsets, view.top, view.height || window.innerHeight, overscan);
  return { ref, element, range, totalHeight: offsets[offsets.length - 1] ?? 0 };
}
