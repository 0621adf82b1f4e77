import {
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type HTMLAttributes,
  type ReactNode,
  type RefObject,
} from 'react';
import { createPortal } from 'react-dom';
import { placeFloating, type Align, type Box, type Side } from './placement';
import { useDismissLayer, type DismissReason } from './useDismissLayer';

/** An element to sit next to, or a point (a context menu at the pointer). */
export type PopoverAnchor = RefObject<Element | null> | { x: number; y: number };

export interface PopoverProps extends Omit<HTMLAttributes<HTMLDivElement>, 'children'> {
  open: boolean;
  anchor: PopoverAnchor;
  /** Escape or a press outside the popover (and outside its anchor element). */
  onClose: (reason: DismissReason) => void;
  /** Default "bottom"; flips to the other side when there is no room. */
  side?: Side;
  /** Default "start". */
  align?: Align;
  /** Gap to the anchor in pixels. Default 6. */
  offset?: number;
  children: ReactNode;
  /** Receives the floating element, e.g. to move focus into it once placed. */
  floatingRef?: RefObject<HTMLDivElement | null>;
  onPlaced?: () => void;
}

function anchorBox(anchor: PopoverAnchor): Box | null {
  if ('current' in anchor) {
    const rect = anchor.current?.getBoundingClientRect();
    return rect ? { top: rect.top, left: rect.left, width: rect.width, height: rect.height } : null;
  }
  return { top: anchor.y, left: anchor.x, width: 0, height: 0 };
}

/** A floating panel next to an anchor, rendered into document.body. */
export function Popover({ open, ...rest }: PopoverProps) {
  if (!open) return null;
  return createPortal(<FloatingPanel open {...rest} />, document.body);
}

function FloatingPanel({
  anchor,
  onClose,
  side = 'bottom',
  align = 'start',
  offset = 6,
  children,
  floatingRef,
  onPlaced,
  className,
  style,
  ...rest
}: PopoverProps) {
  const ownRef = useRef<HTMLDivElement>(null);
  const ref = floatingRef ?? ownRef;
  const anchorRef = useRef<Element | null>(null);
  anchorRef.current = 'current' in anchor ? anchor.current : null;
  const [position, setPosition] = useState<{ top: number; left: number; side: Side } | null>(null);

  useDismissLayer({ active: true, refs: [ref, anchorRef], onDismiss: onClose });

  const place = useCallback(() => {
    const el = ref.current;
    const box = anchorBox(anchor);
    if (!el || !box) return;
    const next = placeFloating(
      box,
      { width: el.offsetWidth, height: el.offsetHeight },
      { width: window.innerWidth, height: window.innerHeight },
      { side, align, offset, margin: 8 },
    );
    setPosition((prev) =>
      prev && prev.top === next.top && prev.left === next.left && prev.side === next.side
        ? prev
        : next,
    );
  }, [anchor, side, align, offset, ref]);

  useLayoutEffect(() => {
    place();
    let frame = 0;
    const schedule = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(place);
    };
    window.addEventListener('resize', schedule);
    window.addEventListener('scroll', schedule, true);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', schedule);
      window.removeEventListener('scroll', schedule, true);
    };
  }, [place]);

  const placed = position !== null;
  useLayoutEffect(() => {
    if (placed) onPlaced?.();
    // Only the first placement counts.
  }, [placed]);

  const positioned: CSSProperties = position
    ? { top: position.top, left: position.left }
    : { top: 0, left: 0, visibility: 'hidden' };

  return (
    <div
      ref={ref}
      className={className ? `popover ${className}` : 'popover'}
      data-side={position?.side ?? side}
      style={{ ...style, ...positioned }}
      {...rest}
    >
      {children}
    </div>
  );
}
