// The commands of the main screen's shortcuts and layout bars.
import { useUIStore } from '../../state/uiStore';
import { createNoteInSelectedFolder } from '../sidebar/noteCreation';
import { isWideLayout } from '../sidebar/useWideLayout';
import type { ShortcutHandlers } from './useGlobalShortcuts';

/**
 * Shows or hides the sidebar. As drawers the sidebar and the note list lie over each other, so
 * in the narrow layout showing one hides the other.
 */
export function toggleSidebar(): void {
  const ui = useUIStore.getState();
  if (!isWideLayout() && !ui.sidebarOpen) ui.setNoteListPanelOpen(false);
  ui.toggleSidebar();
}

/** Shows or hides the note list panel (hiding the sidebar drawer in the narrow layout). */
export function toggleNoteList(): void {
  const ui = useUIStore.getState();
  if (!isWideLayout() && !ui.noteListPanelOpen) ui.setSidebarOpen(false);
  ui.toggleNoteListPanel();
}

export function openQuickSearch(): void {
  useUIStore.getState().setQuickSwitcherOpen(true);
}

export function newNote(): void {
  void createNoteInSelectedFolder();
}

/** What each global shortcut runs; today's daily note only once that feature is given. */
export function shortcutHandlers(openDailyNote?: () => void): ShortcutHandlers {
  return {
    'quick-search': openQuickSearch,
    'new-note': newNote,
    'toggle-sidebar': toggleSidebar,
    'toggle-note-list': toggleNoteList,
    'daily-note': () => openDailyNote?.(),
    'feature-guide': () => useUIStore.getState().toggleFeatureGuide(),
  };
}
