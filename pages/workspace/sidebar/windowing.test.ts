import { describe, expect, it } from 'vitest';
import { fixedRowOffsets, rowOffsets, scrollToReveal, visibleRange } from './windowing';

describe('windowing', () => {
  it('adds row heights up to the total', () => {
    expect(rowOffsets([30, 20, 50])).toEqual([0, 30, 50, 100]);
    expect(fixedRowOffsets(3, 88)).toEqual([0, 88, 176, 264]);
    expect(rowOffsets([])).toEqual([0]);
  });

  const fixed = fixedRowOffsets(10_000, 88);
  const mixed = rowOffsets([34, 32, 28, 28, 32, 26, 28, 34]);

  it.each([
    ['the top of a long list', fixed, 0, 600, 0, { start: 0, end: 7 }],
    ['with overscan at the top', fixed, 0, 600, 3, { start: 0, end: 10 }],
    ['the middle, rows cut at both edges', fixed, 880 * 10 + 40, 600, 2, { start: 98, end: 110 }],
    ['a viewport ending exactly on a row edge', fixed, 0, 880, 0, { start: 0, end: 10 }],
    ['the very end', fixed, 88 * 10_000 - 600, 600, 5, { start: 9988, end: 10_000 }],
    ['scrolled past the end (overscroll)', fixed, 88 * 20_000, 600, 0, { start: 9999, end: 10_000 }],
    ['a negative scroll (elastic bounce)', fixed, -50, 600, 0, { start: 0, end: 7 }],
    ['rows of different heights', mixed, 60, 60, 0, { start: 1, end: 4 }],
    ['a viewport taller than the list', mixed, 0, 5000, 1, { start: 0, end: 8 }],
    ['a viewport of no height', fixed, 176, 0, 0, { start: 2, end: 3 }],
    ['an empty list', [0], 0, 600, 3, { start: 0, end: 0 }],
  ])('draws %s', (_label, offsets, scrollTop, height, overscan, expected) => {
    expect(visibleRange(offsets, scrollTop, height, overscan)).toEqual(expected);
  });

  it('scrolls only as far as needed to reveal a row', () => {
    const offsets = fixedRowOffsets(20, 40);
    expect(scrollToReveal(offsets, 5, 0, 400)).toBeNull();
    expect(scrollToReveal(offsets, 12, 0, 400)).toBe(520 - 400);
    expect(scrollToReveal(offsets, 2, 200, 400)).toBe(80);
    expect(scrollToReveal(offsets, 99, 0, 400)).toBeNull();
  });
});
