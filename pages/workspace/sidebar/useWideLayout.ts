import { useSyncExternalStore } from 'react';

/** Columns beside the editor from this width; drawers over it below. */
export const WIDE_LAYOUT_QUERY = '(min-width: 1024px)';

let list: MediaQueryList | null | undefined;

// One list for the page: asking `matchMedia` on every render would make a new one each time.
function query(): MediaQueryList | null {
  if (list === undefined) list = typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(WIDE_LAYOUT_QUERY) : null;
  return list;
}

function subscribe(onChange: () => void): () => void {
  const media = query();
  media?.addEventListener('change', onChange);
  return () => media?.removeEventListener('change', onChange);
}

/** Whether the window is wide enough for the column layout. Without `matchMedia`: wide. */
export function useWideLayout(): boolean {
  return useSyncExternalStore(subscribe, () => query()?.matches ?? true, () => true);
}

/** The same test outside React, at the moment of a click. */
export function isWideLayout(): boolean {
  return query()?.matches ?? true;
}
