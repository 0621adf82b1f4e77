import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryFsAdapter } from '../../../tests/support/memoryFsAdapter';
import { press, renderInto } from '../../shell/testRender';
import { registerFlush } from '../../state/flushOnClose';
import { useToastStore } from '../../state/toastStore';
import { UI_DEFAULTS, useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { openVault } from '../../storage/activeStorage';
import { closeTestVault, noteText, TEST_ROOT } from '../notes/testVault';
import { useNoteStore } from '../notes/noteStore';
import { RightPanelHost } from './RightPanelHost';
import { useExternalChanges } from './useExternalChanges';
import { useGlobalShortcuts, type ShortcutHandlers } from './useGlobalShortcuts';
import { useOpenFileEvents } from './useOpenFileEvents';
import { shortcutHandlers } from './mainCommands';

const A = '00000000-0000-4000-8000-00000000000a';
const B = '00000000-0000-4000-8000-00000000000b';

async function waitFor(check: () => void, timeoutMs = 3000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      check();
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await act(() => new Promise((r) => setTimeout(r, 10)));
    }
  }
}

const toasts = () => useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`);

// The layout query is asked once per page and kept: one stand-in list whose answer the tests set.
const layoutListeners = new Set<() => void>();
const wideQuery = {
  matches: true,
  media: '(min-width: 1024px)',
  addEventListener: (_type: string, listener: () => void) => layoutListeners.add(listener),
  removeEventListener: (_type: string, listener: () => void) => layoutListeners.delete(listener),
};
window.matchMedia = (() => wideQuery) as unknown as typeof window.matchMedia;

function setWide(wide: boolean) {
  wideQuery.matches = wide;
  act(() => layoutListeners.forEach((listener) => listener()));
}

beforeEach(() => {
  useUIStore.setState(UI_DEFAULTS);
  useToastStore.setState({ toasts: [] });
});

afterEach(() => {
  vi.unstubAllGlobals();
  closeTestVault();
});

describe('outside changes while the main screen is shown', () => {
  async function openWatchedVault() {
    const fs = new MemoryFsAdapter();
    fs.seedFolder(TEST_ROOT);
    fs.seed({ [`${TEST_ROOT}/a.md`]: noteText(A, '# Alpha\n\nFirst text.'), [`${TEST_ROOT}/b.md`]: noteText(B, '# Beta\n\nOther.') });
    await openVault(fs, TEST_ROOT, { provider: { externalChangeDelayMs: 5 } });
    await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
    await useNoteStore.getState().setActiveNote(A);
    const reloads = vi.fn();
    const Probe = () => {
      useExternalChanges(reloads);
      return null;
    };
    const view = renderInto(<Probe />);
    await waitFor(() => expect(fs.watchCount).toBe(1));
    return { fs, reloads, view };
  }

  it('reads the open note again after an outside edit, with the info toast', async () => {
    const { fs, reloads, view } = await openWatchedVault();
    const order: string[] = [];
    const unregister = registerFlush(() => {
      order.push('flushed');
    });
    reloads.mockImplementation(() => order.push('reloaded'));

    await fs.writeFile(`${TEST_ROOT}/a.md`, noteText(A, '# Alpha\n\nChanged elsewhere.'));
    await waitFor(() => expect(reloads).toHaveBeenCalledTimes(1));
    expect(useNoteStore.getState().activeNote?.content).toContain('Changed elsewhere.');
    expect(toasts()).toEqual(['info: Current note modified externally. Reopen to see changes.']);
    // Edits waiting for their save are written before the file is read again, and once more
    // before the editor shows it (typing may have begun meanwhile).
    expect(order).toEqual(['flushed', 'flushed', 'reloaded']);
    unregister();
    view.unmount();
  });

  it('leaves the editor alone when a waiting save wrote the open note', async () => {
    const { fs, reloads, view } = await openWatchedVault();
    // As the editor's autosave does with an edit that crossed the outside one: the typed text
    // goes into the note (the outside text into a conflict copy).
    let waiting = true;
    const unregister = registerFlush(async () => {
      if (!waiting) return;
      waiting = false;
      await useNoteStore.getState().updateNote(A, { content: '<p>Typed here.</p>' });
    });

    await fs.writeFile(`${TEST_ROOT}/a.md`, noteText(A, '# Alpha\n\nChanged elsewhere.'));
    await waitFor(() => expect(toasts()).toEqual(['info: Current note modified externally. Reopen to see changes.']));
    await act(() => new Promise((r) => setTimeout(r, 50)));
    expect(reloads).not.toHaveBeenCalled();
    expect(await fs.readFile(`${TEST_ROOT}/a.md`)).toContain('Typed here.');
    unregister();
    view.unmount();
  });

  it('only refreshes the list for other notes, and announces new ones', async () => {
    const { fs, reloads, view } = await openWatchedVault();
    await fs.writeFile(`${TEST_ROOT}/b.md`, noteText(B, '# Beta renamed\n\nOther.'));
    await waitFor(() => expect(useNoteStore.getState().notes.map((n) => n.title)).toContain('Beta renamed'));
    expect(toasts()).toEqual([]);

    await fs.createDirectory(`${TEST_ROOT}/Inbox`);
    await fs.writeFile(`${TEST_ROOT}/Inbox/c.md`, '# Gamma\n\nFrom another tool.');
    await waitFor(() => expect(toasts()).toEqual(['info: New note detected']));
    expect(useNoteStore.getState().notes.map((n) => n.title)).toContain('Gamma');
    // The note's folder was not listed yet: it comes along.
    await waitFor(() => expect(useWorkspaceStore.getState().folders.map((f) => f.path)).toContain('Inbox'));
    expect(reloads).not.toHaveBeenCalled();
    view.unmount();
  });

  it('tells when the open note was deleted, and stops listening when it goes away', async () => {
    const { fs, view } = await openWatchedVault();
    await fs.deleteFile(`${TEST_ROOT}/a.md`);
    await waitFor(() => expect(toasts()).toEqual(['error: Current note was deleted externally']));
    expect(useNoteStore.getState().notes.map((n) => n.id)).toEqual([B]);

    view.unmount();
    await waitFor(() => expect(fs.watchCount).toBe(0));
    await fs.writeFile(`${TEST_ROOT}/d.md`, '# Delta');
    await act(() => new Promise((r) => setTimeout(r, 60)));
    expect(toasts()).toEqual(['error: Current note was deleted externally']);
  });

  it('keeps the shared watcher for a screen that came while it was still starting', async () => {
    const fs = new MemoryFsAdapter();
    fs.seedFolder(TEST_ROOT);
    await openVault(fs, TEST_ROOT);
    const Probe = () => {
      useExternalChanges(() => undefined);
      return null;
    };
    // As a remount does: the first screen leaves before the watcher has started.
    renderInto(<Probe />).unmount();
    const second = renderInto(<Probe />);
    await waitFor(() => expect(fs.watchCount).toBe(1));
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(fs.watchCount).toBe(1);
    second.unmount();
    await waitFor(() => expect(fs.watchCount).toBe(0));
  });

  it('works on without a watcher when it cannot start', async () => {
    const fs = new MemoryFsAdapter();
    fs.seedFolder(TEST_ROOT);
    await openVault(fs, TEST_ROOT);
    fs.failWhen('watch', /.*/, 'inotify limit reached');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const Probe = () => {
      useExternalChanges(() => undefined);
      return null;
    };
    const view = renderInto(<Probe />);
    await waitFor(() => expect(logged).toHaveBeenCalledWith('Failed to start file watcher:', expect.objectContaining({ message: 'inotify limit reached' })));
    view.unmount();
  });
});

describe('global shortcuts', () => {
  function mount(handlers: Partial<ShortcutHandlers> = {}) {
    const calls: string[] = [];
    const all = Object.fromEntries(
      (['quick-search', 'new-note', 'toggle-sidebar', 'toggle-note-list', 'daily-note', 'feature-guide'] as const).map((name) => [
        name,
        handlers[name] ?? (() => calls.push(name)),
      ]),
    ) as ShortcutHandlers;
    const Probe = () => {
      useGlobalShortcuts(all);
      return null;
    };
    return { calls, view: renderInto(<Probe />) };
  }

  it('runs the matching command once and keeps the browser from acting on the key', () => {
    const { calls, view } = mount();
    const event = new KeyboardEvent('keydown', { key: 'k', metaKey: true, bubbles: true, cancelable: true });
    act(() => {
      document.body.dispatchEvent(event);
    });
    expect(calls).toEqual(['quick-search']);
    expect(event.defaultPrevented).toBe(true);

    const withControl = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, bubbles: true, cancelable: true });
    act(() => {
      document.body.dispatchEvent(withControl);
    });
    expect(calls).toEqual(['quick-search']);
    expect(withControl.defaultPrevented).toBe(false);
    view.unmount();
  });

  it('leaves keys that a control already handled, and stops with the screen', () => {
    const { calls, view } = mount();
    const input = document.createElement('input');
    document.body.appendChild(input);
    input.addEventListener('keydown', (event) => event.preventDefault());
    press(input, 'k', { metaKey: true });
    expect(calls).toEqual([]);
    view.unmount();
    press(document.body, 'n', { metaKey: true });
    expect(calls).toEqual([]);
    input.remove();
  });

  it('toggles the note list with Meta+Shift+/ and the sidebar with Meta+/', () => {
    setWide(true);
    const Probe = () => {
      useGlobalShortcuts(shortcutHandlers());
      return null;
    };
    const view = renderInto(<Probe />);
    press(document.body, '?', { code: 'Slash', metaKey: true, shiftKey: true });
    expect(useUIStore.getState()).toMatchObject({ noteListPanelOpen: false, sidebarOpen: false });
    press(document.body, '/', { code: 'Slash', metaKey: true });
    expect(useUIStore.getState()).toMatchObject({ noteListPanelOpen: false, sidebarOpen: true });
    press(document.body, 'F1', { code: 'F1' });
    expect(useUIStore.getState().featureGuideOpen).toBe(true);
    view.unmount();
  });

  it('in the narrow layout shows one drawer at a time', () => {
    setWide(false);
    const Probe = () => {
      useGlobalShortcuts(shortcutHandlers());
      return null;
    };
    const view = renderInto(<Probe />);
    expect(useUIStore.getState().noteListPanelOpen).toBe(true);
    press(document.body, '/', { code: 'Slash', metaKey: true });
    expect(useUIStore.getState()).toMatchObject({ sidebarOpen: true, noteListPanelOpen: false });
    press(document.body, '?', { code: 'Slash', metaKey: true, shiftKey: true });
    expect(useUIStore.getState()).toMatchObject({ sidebarOpen: false, noteListPanelOpen: true });
    view.unmount();
  });
});

describe('right-hand panels', () => {
  const panels = { sync: <p>Sync status</p>, outline: <p>Headings</p> };

  it.each([
    [true, 'right-panel--docked', false],
    [false, 'right-panel--drawer', true],
  ])('wide=%s shows the open panel as %s (backdrop: %s); Escape closes it', (wide, kind, backdrop) => {
    setWide(wide);
    const view = renderInto(<RightPanelHost panels={panels} />);
    expect(view.container.querySelector('.right-panel')).toBeNull();
    act(() => useUIStore.getState().toggleSyncPanel());
    const panel = view.container.querySelector('.right-panel');
    expect(panel?.classList.contains(kind)).toBe(true);
    expect(panel?.getAttribute('aria-label')).toBe('Git Sync');
    expect(view.container.querySelector('.right-panel__backdrop') !== null).toBe(backdrop);

    act(() => useUIStore.getState().toggleOutlinePanel());
    expect(view.container.querySelectorAll('.right-panel')).toHaveLength(1);
    expect(view.container.querySelector('.right-panel')?.textContent).toBe('Headings');

    press(document.body, 'Escape');
    expect(useUIStore.getState().outlinePanelOpen).toBe(false);
    expect(view.container.querySelector('.right-panel')).toBeNull();
    view.unmount();
  });

  it('keeps the open panel, and what is typed in it, when the window narrows and widens again', () => {
    setWide(true);
    const view = renderInto(<RightPanelHost panels={{ chat: <input aria-label="Message" /> }} />);
    act(() => useUIStore.getState().setChatPanelOpen(true));
    const input = view.container.querySelector('input')!;
    input.value = 'half a question';
    for (const [wide, kind] of [[false, 'right-panel--drawer'], [true, 'right-panel--docked']] as const) {
      setWide(wide);
      expect(view.container.querySelector('.right-panel')?.classList.contains(kind)).toBe(true);
      expect(view.container.querySelector('input')).toBe(input);
      expect(input.value).toBe('half a question');
    }
    view.unmount();
  });

  it('shows nothing for a panel no feature supplies', () => {
    setWide(true);
    const view = renderInto(<RightPanelHost panels={panels} />);
    act(() => useUIStore.getState().toggleChatPanel());
    expect(view.container.querySelector('.right-panel')).toBeNull();
    view.unmount();
  });
});

describe('files handed over by the desktop host', () => {
  it('opens the first path in the viewer and ignores an empty list', () => {
    const listeners = new Map<string, (payload: unknown) => void>();
    vi.stubGlobal('__scrivloHost', {
      invoke: vi.fn(),
      setCloseHandler: vi.fn(),
      on: (event: string, callback: (payload: unknown) => void) => {
        listeners.set(event, callback);
        return () => listeners.delete(event);
      },
    });
    const Probe = () => {
      useOpenFileEvents();
      return null;
    };
    const view = renderInto(<Probe />);
    act(() => listeners.get('open-file')?.({ paths: [] }));
    expect(useUIStore.getState().viewerAttachment).toBeNull();
    act(() => listeners.get('open-file')?.({ paths: ['/home/ada/diagram.svg', '/home/ada/other.png'] }));
    expect(useUIStore.getState().viewerAttachment).toMatchObject({
      id: '__external__/diagram.svg',
      noteId: '__external__',
      fileType: 'image/svg+xml',
      storagePath: '/home/ada/diagram.svg',
    });
    view.unmount();
    expect(listeners.has('open-file')).toBe(false);
  });
});
