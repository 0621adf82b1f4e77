/** Where a floating element (menu, popover) goes next to its anchor, kept inside the viewport. */

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export type Side = 'bottom' | 'top' | 'right' | 'left';
export type Align = 'start' | 'center' | 'end';

export interface PlacementOptions {
  side: Side;
  align: Align;
  /** Gap between anchor and floating element. */
  offset: number;
  /** Smallest distance to the viewport edges. */
  margin: number;
}

export interface Placement {
  top: number;
  left: number;
  side: Side;
}

const OPPOSITE: Record<Side, Side> = { bottom: 'top', top: 'bottom', right: 'left', left: 'right' };

function spaceOn(side: Side, anchor: Box, viewport: { width: number; height: number }): number {
  switch (side) {
    case 'bottom':
      return viewport.height - (anchor.top + anchor.height);
    case 'top':
      return anchor.top;
    case 'right':
      return viewport.width - (anchor.left + anchor.width);
    case 'left':
      return anchor.left;
  }
}

function alignAlong(start: number, length: number, size: number, align: Align): number {
  if (align === 'start') return start;
  if (align === 'end') return start + length - size;
  return start + (length - size) / 2;
}

function clamp(value: number, min: number, max: number): number {
  return Math.max(min, Math.min(value, Math.max(min, max)));
}

export function placeFloating(
  anchor: Box,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
  { side, align, offset, margin }: PlacementOptions,
): Placement {
  const vertical = side === 'bottom' || side === 'top';
  const needed = (vertical ? size.height : size.width) + offset + margin;
  let chosen = side;
  if (spaceOn(side, anchor, viewport) < needed) {
    const other = OPPOSITE[side];
    if (spaceOn(other, anchor, viewport) > spaceOn(side, anchor, viewport)) chosen = other;
  }

  let top: number;
  let left: number;
  if (vertical) {
    top = chosen === 'bottom' ? anchor.top + anchor.height + offset : anchor.top - size.height - offset;
    left = alignAlong(anchor.left, anchor.width, size.width, align);
  } else {
    left = chosen === 'right' ? anchor.left + anchor.width + offset : anchor.left - size.width - offset;
    top = alignAlong(anchor.top, anchor.height, size.height, align);
  }
  return {
    top: clamp(top, margin, viewport.height - size.height - margin),
    left: clamp(left, margin, viewport.width - size.width - margin),
    side: chosen,
  };
}
