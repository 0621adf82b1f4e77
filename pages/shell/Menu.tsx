import {
  useLayoutEffect,
  useRef,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { restoreFocus } from './focus';
import { CheckIcon } from './icons';
import { Popover, type PopoverAnchor } from './Popover';
import type { Align, Side } from './placement';
import type { DismissReason } from './useDismissLayer';

export interface MenuAction {
  type?: 'item';
  /** Stable key; defaults to the label. */
  id?: string;
  label: string;
  icon?: ReactNode;
  /** Shown at the right, e.g. "⌘K". */
  shortcut?: string;
  onSelect: () => void;
  disabled?: boolean;
  /** Destructive action, drawn in the error colour. */
  danger?: boolean;
  /** When set, the item is a checkable entry showing a tick while true. */
  checked?: boolean;
}

export type MenuEntry = MenuAction | { type: 'separator' } | { type: 'heading'; label: string };

export interface MenuProps {
  open: boolean;
  anchor: PopoverAnchor;
  /** Called on Escape, a press outside, Tab, or after an item was chosen. */
  onClose: () => void;
  items: MenuEntry[];
  /** Accessible name of the menu. */
  label: string;
  side?: Side;
  align?: Align;
  id?: string;
  /** Where focus returns after Escape or a choice; default the element focused when it opened. */
  returnFocusRef?: RefObject<HTMLElement | null>;
  className?: string;
}

const ITEM_SELECTOR = '[role^="menuitem"]:not([aria-disabled="true"])';

function menuItems(menu: HTMLElement | null): HTMLElement[] {
  return menu ? Array.from(menu.querySelectorAll<HTMLElement>(ITEM_SELECTOR)) : [];
}

/** A list of actions in a popover (dropdown or context menu) with arrow-key navigation. */
export function Menu({
  open,
  anchor,
  onClose,
  items,
  label,
  side = 'bottom',
  align = 'start',
  id,
  returnFocusRef,
  className,
}: MenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const openedFrom = useRef<Element | null>(null);

  useLayoutEffect(() => {
    if (open) openedFrom.current = document.activeElement;
  }, [open]);

  const close = (reason: DismissReason | 'select' | 'tab') => {
    onClose();
    // A press elsewhere moves focus where the user pressed; everything else returns it.
    if (reason !== 'outside') restoreFocus(returnFocusRef?.current ?? openedFrom.current);
  };

  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    const list = menuItems(menuRef.current);
    const index = list.indexOf(document.activeElement as HTMLElement);
    const focusAt = (i: number) => list[(i + list.length) % list.length]?.focus();
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        focusAt(index + 1);
        break;
      case 'ArrowUp':
        event.preventDefault();
        focusAt(index < 0 ? -1 : index - 1);
        break;
      case 'Home':
        event.preventDefault();
        focusAt(0);
        break;
      case 'End':
        event.preventDefault();
        focusAt(-1);
        break;
      case 'Tab':
        event.preventDefault();
        close('tab');
        break;
      default:
        if (event.key.length === 1 && /\S/.test(event.key) && !event.metaKey && !event.ctrlKey) {
          const key = event.key.toLowerCase();
          const order = [...list.slice(index + 1), ...list.slice(0, index + 1)];
          order.find((el) => el.textContent?.trim().toLowerCase().startsWith(key))?.focus();
        }
    }
  };

  return (
    <Popover
      open={open}
      anchor={anchor}
      onClose={close}
      side={side}
      align={align}
      floatingRef={menuRef}
      onPlaced={() => menuItems(menuRef.current)[0]?.focus({ preventScroll: true })}
      className={className ? `menu ${className}` : 'menu'}
      role="menu"
      aria-label={label}
      aria-orientation="vertical"
      id={id}
      tabIndex={-1}
      onKeyDown={onKeyDown}
    >
      {items.map((entry, i) => {
        if (entry.type === 'separator') return <div key={`sep-${i}`} className="menu__separator" role="separator" />;
        if (entry.type === 'heading')
          return (
            <div key={`head-${i}`} className="menu__heading" role="presentation">
              {entry.label}
            </div>
          );
        const checkable = entry.checked !== undefined;
        return (
          <button
            key={entry.id ?? entry.label}
            type="button"
            role={checkable ? 'menuitemcheckbox' : 'menuitem'}
            aria-checked={checkable ? entry.checked : undefined}
            aria-disabled={entry.disabled || undefined}
            tabIndex={-1}
            className={`menu__item${entry.danger ? ' menu__item--danger' : ''}`}
            onClick={() => {
              if (entry.disabled) return;
              close('select');
              entry.onSelect();
            }}
          >
            <span className="menu__icon" aria-hidden="true">
              {checkable ? entry.checked && <CheckIcon size={16} /> : entry.icon}
            </span>
            <span className="menu__label">{entry.label}</span>
            {entry.shortcut && <kbd className="menu__shortcut">{entry.shortcut}</kbd>}
          </button>
        );
      })}
    </Popover>
  );
}
