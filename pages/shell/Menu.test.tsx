import { act, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Menu, type MenuEntry } from './Menu';
import { PopoverMenu } from './PopoverMenu';
import { click, pointerDown, press, renderInto } from './testRender';

const menu = () => document.querySelector<HTMLElement>('[role="menu"]');
const items = () => Array.from(document.querySelectorAll<HTMLElement>('[role^="menuitem"]'));
const label = (el: Element | null) => el?.querySelector('.menu__label')?.textContent;

function entries(onSelect: (name: string) => void): MenuEntry[] {
  return [
    { label: 'Rename', onSelect: () => onSelect('Rename') },
    { label: 'Duplicate', onSelect: () => onSelect('Duplicate'), disabled: true },
    { type: 'separator' },
    { label: 'Pin', checked: true, onSelect: () => onSelect('Pin') },
    { label: 'Delete', danger: true, onSelect: () => onSelect('Delete') },
  ];
}

function renderDropdown(onSelect = vi.fn()) {
  const view = renderInto(
    <>
      <p>Elsewhere</p>
      <PopoverMenu
        label="Note actions"
        items={entries(onSelect)}
        renderTrigger={(props) => <button {...props}>Actions</button>}
      />
    </>,
  );
  const trigger = view.container.querySelector('button')!;
  return { view, trigger, onSelect };
}

let cleanup: (() => void) | undefined;
afterEach(() => cleanup?.());

describe('PopoverMenu', () => {
  it('opens a labelled menu from its trigger with the first item focused', () => {
    const { view, trigger } = renderDropdown();
    cleanup = view.unmount;
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
    click(trigger);
    expect(menu()?.getAttribute('aria-label')).toBe('Note actions');
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(trigger.getAttribute('aria-controls')).toBe(menu()!.id);
    expect(label(document.activeElement)).toBe('Rename');
    expect(items()[2].getAttribute('aria-checked')).toBe('true');
  });

  it('moves with the arrow keys past disabled items, wrapping at the ends', () => {
    const { view, trigger } = renderDropdown();
    cleanup = view.unmount;
    click(trigger);
    const seen: (string | null | undefined)[] = [];
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'Home', 'End', 'd']) {
      press(document.activeElement!, key);
      seen.push(label(document.activeElement));
    }
    expect(seen).toEqual(['Pin', 'Delete', 'Rename', 'Delete', 'Rename', 'Delete', 'Delete']);
  });

  it('returns focus to the trigger before running the chosen action, then closes', () => {
    // An action that opens a dialog must find focus on the trigger, so the dialog gives it back there.
    let focusedDuringAction: string | null | undefined;
    const onSelect = vi.fn(() => (focusedDuringAction = document.activeElement?.textContent));
    const { view, trigger } = renderDropdown(onSelect);
    cleanup = view.unmount;
    click(trigger);
    click(items().find((el) => label(el) === 'Delete')!);
    expect(onSelect).toHaveBeenCalledWith('Delete');
    expect(focusedDuringAction).toBe('Actions');
    expect(menu()).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it('does nothing for a disabled item', () => {
    const { view, trigger, onSelect } = renderDropdown();
    cleanup = view.unmount;
    click(trigger);
    click(items().find((el) => label(el) === 'Duplicate')!);
    expect(onSelect).not.toHaveBeenCalled();
    expect(menu()).not.toBeNull();
  });

  it.each([
    ['Escape', () => press(document.activeElement!, 'Escape'), true],
    ['Tab', () => press(document.activeElement!, 'Tab'), true],
    ['a press outside', () => pointerDown(document.querySelector('p')!), false],
  ])('closes on %s', (_name, action, focusReturns) => {
    const { view, trigger, onSelect } = renderDropdown();
    cleanup = view.unmount;
    click(trigger);
    action();
    expect(menu()).toBeNull();
    expect(onSelect).not.toHaveBeenCalled();
    expect(document.activeElement === trigger).toBe(focusReturns);
  });

  it('closes when its trigger is pressed again, instead of closing and reopening', () => {
    const { view, trigger } = renderDropdown();
    cleanup = view.unmount;
    click(trigger);
    pointerDown(trigger);
    click(trigger);
    expect(menu()).toBeNull();
  });
});

describe('Menu at a point', () => {
  function ContextArea({ onSelect }: { onSelect: (name: string) => void }) {
    const [at, setAt] = useState<{ x: number; y: number } | null>(null);
    return (
      <div
        data-testid="area"
        onContextMenu={(e) => {
          e.preventDefault();
          setAt({ x: e.clientX, y: e.clientY });
        }}
      >
        <Menu
          open={at !== null}
          anchor={at ?? { x: 0, y: 0 }}
          onClose={() => setAt(null)}
          items={entries(onSelect)}
          label="Folder actions"
        />
      </div>
    );
  }

  it('opens at the pointer, runs an item, and closes on a press outside it', () => {
    const onSelect = vi.fn();
    const view = renderInto(<ContextArea onSelect={onSelect} />);
    cleanup = view.unmount;
    const area = view.container.querySelector('[data-testid="area"]')!;
    const openAt = () =>
      act(() => {
        area.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 40, clientY: 50 }));
      });

    openAt();
    expect(menu()?.getAttribute('aria-label')).toBe('Folder actions');
    expect(menu()?.style.left).toBe('40px');
    click(items()[0]);
    expect(onSelect).toHaveBeenCalledWith('Rename');
    expect(menu()).toBeNull();

    openAt();
    pointerDown(area);
    expect(menu()).toBeNull();
  });
});
