import { act, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modal } from './Modal';
import { PopoverMenu } from './PopoverMenu';
import { click, pointerDown, press, renderInto } from './testRender';

function Harness({ onClose = () => {}, closeOnEscape }: { onClose?: () => void; closeOnEscape?: boolean }) {
  const [open, setOpen] = useState(false);
  const close = () => {
    onClose();
    setOpen(false);
  };
  return (
    <>
      <button onClick={() => setOpen(true)}>Open dialog</button>
      <Modal
        open={open}
        onClose={close}
        title="Rename note"
        closeOnEscape={closeOnEscape}
        footer={<button onClick={close}>Save</button>}
      >
        <input aria-label="Title" />
        <PopoverMenu
          label="More"
          items={[{ label: 'Duplicate', onSelect: () => {} }]}
          renderTrigger={(props) => <button {...props}>More</button>}
        />
      </Modal>
    </>
  );
}

const byText = (text: string) =>
  Array.from(document.querySelectorAll<HTMLElement>('button')).find((b) => b.textContent === text)!;
const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');

function openDialog(props: Parameters<typeof Harness>[0] = {}) {
  const view = renderInto(<Harness {...props} />);
  const opener = byText('Open dialog');
  opener.focus();
  click(opener);
  return { view, opener };
}

let cleanup: (() => void) | undefined;
afterEach(() => cleanup?.());

describe('Modal', () => {
  it('is a labelled modal dialog that takes focus and gives it back when closed', () => {
    const onClose = vi.fn();
    const { view, opener } = openDialog({ onClose });
    cleanup = view.unmount;

    const el = dialog()!;
    expect(el.getAttribute('aria-modal')).toBe('true');
    expect(document.getElementById(el.getAttribute('aria-labelledby')!)?.textContent).toBe('Rename note');
    expect(document.activeElement?.getAttribute('aria-label')).toBe('Title');
    expect(document.body.style.overflow).toBe('hidden');

    press(document.activeElement!, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(opener);
    expect(document.body.style.overflow).toBe('');
  });

  it.each([
    ['the close button', () => click(document.querySelector('[aria-label="Close"]')!), true],
    ['a click on the backdrop', () => click(document.querySelector('.modal-backdrop')!), true],
    ['a click inside the card', () => click(dialog()!), false],
  ])('handles %s', (_name, action, closes) => {
    const { view } = openDialog();
    cleanup = view.unmount;
    action();
    expect(dialog() === null).toBe(closes);
  });

  it('stays open when a drag that started in the card ends on the backdrop', () => {
    const { view } = openDialog();
    cleanup = view.unmount;
    const backdrop = document.querySelector('.modal-backdrop')!;
    act(() => {
      dialog()!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
      backdrop.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
      backdrop.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    });
    expect(dialog()).not.toBeNull();
  });

  it('keeps Tab inside the dialog', () => {
    const { view } = openDialog();
    cleanup = view.unmount;
    const save = byText('Save');
    save.focus();
    press(save, 'Tab');
    expect(document.activeElement?.getAttribute('aria-label')).toBe('Close');
    press(document.activeElement!, 'Tab', { shiftKey: true });
    expect(document.activeElement).toBe(save);
  });

  it('lets Escape close a menu opened inside it before the dialog itself', () => {
    const onClose = vi.fn();
    const { view } = openDialog({ onClose });
    cleanup = view.unmount;
    click(byText('More'));
    expect(document.querySelector('[role="menu"]')).not.toBeNull();

    press(document.activeElement!, 'Escape');
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(dialog()).not.toBeNull();
    expect(document.activeElement).toBe(byText('More'));

    press(document.activeElement!, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['Escape when told to ignore it', { closeOnEscape: false }, () => press(document.activeElement!, 'Escape')],
    ['a press outside the card', {}, () => pointerDown(document.body)],
  ])('stays open on %s', (_name, props, action) => {
    const { view } = openDialog(props);
    cleanup = view.unmount;
    action();
    expect(dialog()).not.toBeNull();
  });
});
