import { useId, useRef, useState, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { Menu, type MenuEntry } from './Menu';
import type { Align, Side } from './placement';

export interface MenuTriggerProps {
  ref: Ref<HTMLButtonElement>;
  onClick: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  'aria-haspopup': 'menu';
  'aria-expanded': boolean;
  'aria-controls': string | undefined;
}

export interface PopoverMenuProps {
  /** The entries, or a function building them when the menu opens. */
  items: MenuEntry[] | (() => MenuEntry[]);
  /** Accessible name of the menu. */
  label: string;
  /** Draws the button that opens the menu; spread the given props onto a <button>. */
  renderTrigger: (props: MenuTriggerProps) => ReactNode;
  side?: Side;
  /** Default "start"; "end" lines the menu up with the trigger's right edge. */
  align?: Align;
  onOpenChange?: (open: boolean) => void;
  className?: string;
}

/** A button with a drop-down menu of actions. */
export function PopoverMenu({
  items,
  label,
  renderTrigger,
  side,
  align,
  onOpenChange,
  className,
}: PopoverMenuProps) {
  const [open, setOpen] = useState(false);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const menuId = useId();

  const setOpenState = (next: boolean) => {
    setOpen(next);
    onOpenChange?.(next);
  };

  return (
    <>
      {renderTrigger({
        ref: triggerRef,
        onClick: () => setOpenState(!open),
        onKeyDown: (event) => {
          if (event.key === 'ArrowDown' && !open) {
            event.preventDefault();
            setOpenState(true);
          }
        },
        'aria-haspopup': 'menu',
        'aria-expanded': open,
        'aria-controls': open ? menuId : undefined,
      })}
      <Menu
        open={open}
        anchor={triggerRef}
        onClose={() => setOpenState(false)}
        items={open ? (typeof items === 'function' ? items() : items) : []}
        label={label}
        side={side}
        align={align}
        id={menuId}
        returnFocusRef={triggerRef}
        className={className}
      />
    </>
  );
}
