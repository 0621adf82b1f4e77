import { describe, expect, it } from 'vitest';
import { placeFloating, type PlacementOptions } from './placement';

const viewport = { width: 1000, height: 800 };
const size = { width: 200, height: 150 };
const base: PlacementOptions = { side: 'bottom', align: 'start', offset: 6, margin: 8 };

describe('placeFloating', () => {
  it.each([
    ['below a trigger with room', { top: 100, left: 100, width: 80, height: 30 }, base, { top: 136, left: 100, side: 'bottom' }],
    ['above a trigger near the bottom edge', { top: 700, left: 100, width: 80, height: 30 }, base, { top: 544, left: 100, side: 'top' }],
    ['right edges lined up with align end', { top: 100, left: 500, width: 80, height: 30 }, { ...base, align: 'end' }, { top: 136, left: 380, side: 'bottom' }],
    ['pushed back inside the right edge', { top: 100, left: 950, width: 40, height: 30 }, base, { top: 136, left: 792, side: 'bottom' }],
    ['at a pointer in the lower right corner', { top: 780, left: 990, width: 0, height: 0 }, base, { top: 624, left: 792, side: 'top' }],
    ['beside an item on the right', { top: 300, left: 100, width: 150, height: 30 }, { ...base, side: 'right' }, { top: 300, left: 256, side: 'right' }],
    ['beside an item, flipped left near the right edge', { top: 300, left: 800, width: 150, height: 30 }, { ...base, side: 'right' }, { top: 300, left: 594, side: 'left' }],
  ] as const)('places it %s', (_name, anchor, options, expected) => {
    expect(placeFloating(anchor, size, viewport, options)).toEqual(expected);
  });

  it('takes the roomier side and stays inside the viewport when neither side fits', () => {
    const anchor = { top: 500, left: 10, width: 50, height: 20 };
    const tall = { width: 100, height: 600 };
    const placed = placeFloating(anchor, tall, viewport, base);
    expect(placed.side).toBe('top');
    expect(placed.top).toBe(8);
  });
});
