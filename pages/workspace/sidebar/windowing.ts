// Windowing math for long lists: only the rows near the visible part are drawn.

/** Top of each row and, last, the total height: `offsets[i]` for row i, `offsets[n]` the end. */
export function rowOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1);
  offsets[0] = 0;
  for (let i = 0; i < heights.length; i++) offsets[i + 1] = offsets[i] + heights[i];
  return offsets;
}

/** Offsets of `count` rows of one height. */
export function fixedRowOffsets(count: number, height: number): number[] {
  return Array.from({ length: count + 1 }, (_, i) => i * height);
}

export interface RowRange {
  /** First row to draw. */
  start: number;
  /** One past the last row to draw. */
  end: number;
}

/** The first row whose bottom lies below `y` (the row containing `y`); n when none. */
function rowAt(offsets: readonly number[], y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (offsets[mid + 1] > y) high = mid;
    else low = mid + 1;
  }
  return low;
}

/**
 * The rows that meet the viewport [scrollTop, scrollTop + viewportHeight), widened by
 * `overscan` rows on each side and clamped to the list.
 */
export function visibleRange(offsets: readonly number[], scrollTop: number, viewportHeight: number, overscan = 0): RowRange {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const top = Math.max(0, scrollTop);
  const first = Math.min(rowAt(offsets, top), count - 1);
  const last = Math.max(first, rowAt(offsets, top + Math.max(0, viewportHeight) - 0.5));
  return { start: Math.max(0, first - overscan), end: Math.min(count, last + 1 + overscan) };
}

/** The scroll position that brings row `index` fully into the viewport, or null when it is. */
export function scrollToReveal(offsets: readonly number[], index: number, scrollTop: number, viewportHeight: number): number | null {
  const top = offsets[index];
  const bottom = offsets[index + 1];
  if (top === undefined || bottom === undefined) return null;
  if (top < scrollTop) return top;
  if (bottom > scrollTop + viewportHeight) return Math.max(0, bottom - viewportHeight);
  return null;
}
