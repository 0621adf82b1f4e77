import { useEffect, useState } from 'react';
import { EditorScreen } from '../../editor/screen/EditorScreen';
import { useUIStore } from '../../state/uiStore';
import { QuickSearchDialog } from '../search/QuickSearchDialog';
import { NoteList } from '../sidebar/NoteList';
import { Sidebar } from '../sidebar/Sidebar';
import { WorkspaceDnd } from '../sidebar/WorkspaceDnd';
import { AttachmentViewerSlot } from './AttachmentViewerSlot';
import type { MainScreenFeatures } from './features';
import { BottomBar, NarrowHeader } from './LayoutBars';
import { shortcutHandlers } from './mainCommands';
import { RightPanelHost } from './RightPanelHost';
import { useExternalChanges } from './useExternalChanges';
import { useGlobalShortcuts } from './useGlobalShortcuts';
import { useOpenFileEvents } from './useOpenFileEvents';
import './mainScreen.css';

const NO_FEATURES: MainScreenFeatures = {};

/**
 * The open vault's screen: sidebar, note list, editor and the one open right-hand panel in a
 * full-height row, the quick search above it and the overlays over everything. While it is shown
 * it follows outside changes, runs the watcher, listens for files handed over by the host and
 * answers the global shortcuts; all of that ends when it goes away.
 */
export function MainScreen({ features = NO_FEATURES }: { features?: MainScreenFeatures }) {
  const quickSearchOpen = useUIStore((s) => s.quickSwitcherOpen);
  // Bumped to show the open note again after an outside edit was read in.
  const [editorGeneration, setEditorGeneration] = useState(0);
  const { vaultUnlocked = false, loadPinState, armSyncSchedule, openDailyNote } = features;

  useExternalChanges(() => setEditorGeneration((n) => n + 1));
  useOpenFileEvents();
  useGlobalShortcuts(shortcutHandlers(openDailyNote));

  // Once per showing: the screen is shown anew for every opened vault.
  useEffect(() => {
    Promise.resolve()
      .then(() => loadPinState?.())
      .catch((error) => console.error('Failed to load PIN state:', error));
    return armSyncSchedule?.();
  }, []);

  return (
    <div className="main-screen" data-screen="main-screen">
      <WorkspaceDnd>
        <Sidebar {...features.sidebar} vaultUnlocked={vaultUnlocked} onDailyNote={openDailyNote} />
        <NoteList {...features.noteList} vaultUnlocked={vaultUnlocked} />
      </WorkspaceDnd>
      <main className="main-screen__editor">
        <NarrowHeader />
        <div className="main-screen__editor-body">
          <EditorScreen key={editorGeneration} {...features.editor} />
        </div>
      </main>
      <RightPanelHost panels={features.rightPanels ?? {}} />
      <BottomBar />
      <QuickSearchDialog open={quickSearchOpen} onClose={() => useUIStore.getState().setQuickSwitcherOpen(false)} vaultUnlocked={vaultUnlocked} />
      {features.overlays}
      <AttachmentViewerSlot render={features.attachmentViewer} />
    </div>
  );
}
