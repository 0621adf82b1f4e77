/** Time to scroll a name `overflow` pixels wider than its button: 15 ms per pixel, at least 600 ms. */
export function hoverScrollDuration(overflow: number): number {
  return Math.max(600, Math.round(overflow * 15));
}

/** Time the name takes to slide back when the pointer leaves. */
export const HOVER_SCROLL_BACK_MS = 200;
