import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryFsAdapter } from '../../../tests/support/memoryFsAdapter';
import { renderInto } from '../../shell/testRender';
import { openVault, resetStorage } from '../../storage/activeStorage';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { MarkdownPreview } from './MarkdownPreview';

const note = (id: string, body: string) =>
  `---\nid: ${id}\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}`;

beforeEach(async () => {
  const fs = new MemoryFsAdapter();
  fs.seedFolder('/vault');
  fs.seed({
    '/vault/Projects/Plan.md': note('plan', '# Plan\n'),
    '/vault/Projects/Sub/Next steps.md': note('next', '# Next steps\n'),
    '/vault/Inbox.md': note('inbox', '# Inbox\n'),
  });
  await openVault(fs, '/vault');
  await useNoteStore.getState().loadNotes();
  await useNoteStore.getState().setActiveNote('plan');
});

afterEach(async () => {
  useNoteStore.setState({ activeNote: null, activeNoteId: null, notes: [] });
  await resetStorage();
  vi.restoreAllMocks();
});

function click(el: Element): MouseEvent {
  const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
  act(() => {
    el.dispatchEvent(event);
  });
  return event;
}

const markdown = [
  '[next](Sub/Next%20steps.md) [inbox](../Inbox.md) [gone](Missing.md) [site](https://example.com/x)',
  'Press <kbd>K</kbd>. <!-- private -->',
  '[ref]: https://example.com/ref',
].join('\n\n');

describe('the Markdown preview', () => {
  it('opens note links in the app, web links outside it, and never navigates the page', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const view = renderInto(<MarkdownPreview title="Plan" markdown={markdown} />);
    const link = (text: string) => Array.from(view.container.querySelectorAll('a')).find((a) => a.textContent === text)!;

    const events = [click(link('site'))];
    expect(open).toHaveBeenCalledWith('https://example.com/x', '_blank', 'noopener,noreferrer');

    // Addresses are relative to the open note's folder.
    events.push(click(link('inbox')));
    await vi.waitFor(() => expect(useNoteStore.getState().activeNote?.id).toBe('inbox'));
    await act(() => useNoteStore.getState().setActiveNote('plan'));
    events.push(click(link('next')));
    await vi.waitFor(() => expect(useNoteStore.getState().activeNote?.id).toBe('next'));

    events.push(click(link('gone')));
    expect(useToastStore.getState().toasts.at(-1)?.message).toBe('No note at Projects/Sub/Missing.md');
    expect(events.every((event) => event.defaultPrevented)).toBe(true);
    expect(open).toHaveBeenCalledTimes(1);
    view.unmount();
  });

  it('shows HTML kept from the file as HTML, and comments and link definitions not at all', () => {
    const view = renderInto(<MarkdownPreview title="Plan" markdown={markdown} />);
    const body = view.container.querySelector('.markdown-preview > div')!;
    expect(body.querySelector('kbd')?.textContent).toBe('K');
    expect(body.querySelector('[data-raw-html]')).toBeNull();
    expect(body.textContent).not.toContain('private');
    expect(body.textContent).not.toContain('[ref]');
    view.unmount();
  });
});
