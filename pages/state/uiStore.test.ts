import { describe, expect, it, vi } from 'vitest';
import { createUIStore, UI_DEFAULTS, type UIState } from './uiStore';

const PANELS = ['versionHistoryOpen', 'outlinePanelOpen', 'syncPanelOpen', 'chatPanelOpen'] as const;
type Panel = (typeof PANELS)[number];

function openPanels(state: UIState): Panel[] {
  return PANELS.filter((p) => state[p]);
}

describe('UI store', () => {
  it.each([
    ['toggleVersionHistory', 'versionHistoryOpen'],
    ['toggleOutlinePanel', 'outlinePanelOpen'],
    ['toggleSyncPanel', 'syncPanelOpen'],
    ['toggleChatPanel', 'chatPanelOpen'],
  ] as const)('%s opens its panel alone and closes only it again', (toggle, panel) => {
    const store = createUIStore();
    store.setState({ versionHistoryOpen: true, outlinePanelOpen: true, syncPanelOpen: true, chatPanelOpen: true });
    store.setState({ [panel]: false });
    store.getState()[toggle]();
    expect(openPanels(store.getState())).toEqual([panel]);
    store.getState()[toggle]();
    expect(openPanels(store.getState())).toEqual([]);
  });

  it.each([
    ['setOutlinePanelOpen', 'outlinePanelOpen', ['outlinePanelOpen']],
    ['setSyncPanelOpen', 'syncPanelOpen', ['syncPanelOpen']],
    ['setChatPanelOpen', 'chatPanelOpen', ['chatPanelOpen']],
    ['setVersionHistoryOpen', 'versionHistoryOpen', ['versionHistoryOpen', 'chatPanelOpen']],
  ] as const)('%s(true) leaves open: %s', (setter, _panel, expected) => {
    const store = createUIStore();
    store.getState().toggleChatPanel();
    store.getState()[setter](true);
    expect(openPanels(store.getState()).sort()).toEqual([...expected].sort());
  });

  it('opens the note list when a folder is selected or the trash is shown', () => {
    const store = createUIStore();
    store.getState().setNoteListPanelOpen(false);
    store.getState().setSelectedFolderId('Projects/2025');
    expect(store.getState()).toMatchObject({ selectedFolderId: 'Projects/2025', noteListPanelOpen: true });

    store.getState().setNoteListPanelOpen(false);
    store.getState().setTrashViewOpen(false);
    expect(store.getState().noteListPanelOpen).toBe(false);
    store.getState().setTrashViewOpen(true);
    expect(store.getState()).toMatchObject({ trashViewOpen: true, noteListPanelOpen: true });
  });

  it('closes every mobile panel at once', () => {
    const store = createUIStore();
    store.setState({ sidebarOpen: true, noteListPanelOpen: true, syncPanelOpen: true, versionHistoryOpen: true });
    store.getState().closeMobilePanels();
    expect(store.getState()).toMatchObject({ sidebarOpen: false, noteListPanelOpen: false });
    expect(openPanels(store.getState())).toEqual([]);
  });

  it('keeps the PIN action until the dialog closes', () => {
    const store = createUIStore();
    const action = vi.fn();
    store.getState().openPinModal(action);
    expect(store.getState()).toMatchObject({ pinModalOpen: true, pinModalCallback: action });
    store.getState().closePinModal();
    expect(store.getState()).toMatchObject({ pinModalOpen: false, pinModalCallback: null });
    expect(action).not.toHaveBeenCalled();
  });

  it('starts from the defaults after a restart, whatever was chosen before', () => {
    const first = createUIStore();
    first.getState().setNoteSortOrder('title');
    first.getState().setNoteListView('grid');
    expect(localStorage.length).toBe(0);
    const second = createUIStore();
    expect(second.getState()).toMatchObject({ noteSortOrder: 'updated', noteListView: 'list' });
    expect(second.getState()).toMatchObject(UI_DEFAULTS);
  });
});
