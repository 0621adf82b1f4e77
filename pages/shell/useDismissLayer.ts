import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { pushLayer, type DismissLayer } from './dismissLayers';

export type DismissReason = 'escape' | 'outside';

export interface UseDismissLayerOptions {
  /** Register only while true (the layer is open). */
  active: boolean;
  onDismiss: (reason: DismissReason) => void;
  /** Elements that count as inside the layer, e.g. the floating element and its trigger. */
  refs: ReadonlyArray<RefObject<Element | null>>;
  /** Close on a press outside `refs` (popovers, menus). Dialogs pass false. Default true. */
  outsidePress?: boolean;
}

/** Closes a floating layer on Escape (topmost layer only) and, optionally, on a press outside it. */
export function useDismissLayer({
  active,
  onDismiss,
  refs,
  outsidePress = true,
}: UseDismissLayerOptions): void {
  // Latest values without re-registering (which would move the layer to the top of the stack).
  const latest = useRef({ onDismiss, refs });
  useLayoutEffect(() => {
    latest.current = { onDismiss, refs };
  });

  useEffect(() => {
    if (!active) return;
    const layer: DismissLayer = {
      contains: (target) =>
        latest.current.refs.some((ref) => ref.current?.contains(target) ?? false),
      onEscape: () => latest.current.onDismiss('escape'),
      onOutsidePress: outsidePress ? () => latest.current.onDismiss('outside') : undefined,
    };
    return pushLayer(layer);
  }, [active, outsidePress]);
}
