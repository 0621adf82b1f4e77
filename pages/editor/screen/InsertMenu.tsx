import { useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Popover } from '../../shell/Popover';
import type { InsertItem } from './insertItems';

export interface InsertMenuProps<V> {
  /** The button's title and the menu's name, e.g. "Insert Divider". */
  label: string;
  icon: ReactNode;
  items: ReadonlyArray<InsertItem<V>>;
  /** An icon before an item's label, if the menu shows one. */
  itemIcon?: (value: V) => ReactNode;
  onChoose: (value: V) => void;
  disabled?: boolean;
  className?: string;
}

/** A bar button with a drop-down of labelled, described items; closes on a press outside. */
export function InsertMenu<V>({ label, icon, items, itemIcon, onChoose, disabled, className }: InsertMenuProps<V>) {
  const [open, setOpen] = useState(false);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const listRef = useRef<HTMLDivElement>(null);

  const focusItem = (index: number) => {
    const buttons = Array.from(listRef.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]') ?? []);
    buttons[(index + buttons.length) % buttons.length]?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const buttons = Array.from(listRef.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]') ?? []);
    const index = buttons.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === 'ArrowDown') focusItem(index + 1);
    else if (event.key === 'ArrowUp') focusItem(index < 0 ? -1 : index - 1);
    else return;
    event.preventDefault();
  };

  return (
    <>
      <button
        ref={triggerRef}
        type="button"
        className={`toolbar-btn${open ? ' is-active' : ''}${className ? ` ${className}` : ''}`}
        title={label}
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={disabled}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        {icon}
      </button>
      <Popover
        open={open}
        anchor={triggerRef}
        onClose={() => setOpen(false)}
        floatingRef={listRef}
        onPlaced={() => focusItem(0)}
        className="menu insert-menu"
        role="menu"
        aria-label={label}
        onKeyDown={onKeyDown}
      >
        {items.map((item) => (
          <button
            key={item.label}
            type="button"
            role="menuitem"
            tabIndex={-1}
            className="menu__item insert-menu__item"
            onClick={() => {
              setOpen(false);
              onChoose(item.value);
            }}
          >
            {itemIcon && (
              <span className="menu__icon" aria-hidden="true">
                {itemIcon(item.value)}
              </span>
            )}
            <span className="insert-menu__text">
              <span className="insert-menu__label">{item.label}</span>
              <span className="insert-menu__description">{item.description}</span>
            </span>
          </button>
        ))}
      </Popover>
    </>
  );
}
