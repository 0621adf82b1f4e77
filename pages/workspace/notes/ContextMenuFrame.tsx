import { useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useDismissLayer } from '../../shell/useDismissLayer';

export interface Point {
  x: number;
  y: number;
}

/** Where a menu of `size` opened at `at` stands: at the pointer, moved back inside the window. */
export type MenuPlacement = (at: Point, size: { width: number; height: number }) => Point;

export const keepInWindow: MenuPlacement = (at, size) => ({
  x: Math.max(8, Math.min(at.x, window.innerWidth - size.width - 8)),
  y: Math.max(8, Math.min(at.y, window.innerHeight - size.height - 8)),
});

interface ContextMenuFrameProps {
  at: Point;
  onClose: () => void;
  label: string;
  className: string;
  placement?: MenuPlacement;
  children: ReactNode;
}

const ITEMS = '[role="menuitem"]:not(:disabled), [role="menuitemradio"]:not(:disabled)';

/** A menu at the pointer, closed by a press outside it or by Escape, with arrow-key movement. */
export function ContextMenuFrame({ at, onClose, label, className, placement = keepInWindow, children }: ContextMenuFrameProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<Point | null>(null);
  useDismissLayer({ active: true, refs: [ref], onDismiss: onClose });

  // Measured on every render: the menu grows when a section folds out.
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const next = placement(at, { width: el.offsetWidth, height: el.offsetHeight });
    if (!position || next.x !== position.x || next.y !== position.y) setPosition(next);
  });

  // Hidden elements cannot take focus: wait until the menu stands in place.
  const placed = position !== null;
  useLayoutEffect(() => {
    if (placed) ref.current?.querySelector<HTMLElement>(ITEMS)?.focus({ preventScroll: true });
  }, [placed]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const items = Array.from(ref.current?.querySelectorAll<HTMLElement>(ITEMS) ?? []);
    const index = items.indexOf(document.activeElement as HTMLElement);
    const step = event.key === 'ArrowDown' ? 1 : -1;
    items[(index + step + items.length) % items.length]?.focus();
  };

  return createPortal(
    <div
      ref={ref}
      role="menu"
      aria-label={label}
      className={`context-menu ${className}`}
      style={position ? { left: position.x, top: position.y } : { left: at.x, top: at.y, visibility: 'hidden' }}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      {children}
    </div>,
    document.body,
  );
}
