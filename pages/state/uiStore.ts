import { create } from 'zustand';

/** The attachment record shown in the viewer (the storage layer's `Attachment`). */
export interface ViewerAttachment {
  id: string;
  noteId: string;
  fileName: string;
  fileType: string;
  fileSize: number;
  storagePath: string;
  createdAt: string;
}

export type EditorMode = 'wysiwyg' | 'markdown';
export type NoteListView = 'list' | 'grid';
export type NoteSortOrder = 'updated' | 'created' | 'title' | 'manual';

export interface UIData {
  sidebarOpen: boolean;
  sidebarWidth: number;
  editorMode: EditorMode;
  /** Path of the selected folder; null means all notes. */
  selectedFolderId: string | null;
  noteListView: NoteListView;
  noteSortOrder: NoteSortOrder;
  noteListPanelOpen: boolean;
  showMarkdownPreview: boolean;
  versionHistoryOpen: boolean;
  outlinePanelOpen: boolean;
  syncPanelOpen: boolean;
  chatPanelOpen: boolean;
  quickSwitcherOpen: boolean;
  viewerAttachment: ViewerAttachment | null;
  attachmentBarCollapsed: boolean;
  frontmatterOpen: boolean;
  featureGuideOpen: boolean;
  trashViewOpen: boolean;
  pinModalOpen: boolean;
  /** What to run once the PIN dialog has unlocked. */
  pinModalCallback: (() => void) | null;
}

export interface UIActions {
  toggleSidebar: () => void;
  setSidebarOpen: (open: boolean) => void;
  setSidebarWidth: (width: number) => void;
  setEditorMode: (mode: EditorMode) => void;
  /** Also opens the note list. */
  setSelectedFolderId: (path: string | null) => void;
  setNoteListView: (view: NoteListView) => void;
  setNoteSortOrder: (order: NoteSortOrder) => void;
  setNoteListPanelOpen: (open: boolean) => void;
  toggleNoteListPanel: () => void;
  toggleMarkdownPreview: () => void;
  setQuickSwitcherOpen: (open: boolean) => void;
  toggleFrontmatter: () => void;
  toggleFeatureGuide: () => void;
  setFeatureGuideOpen: (open: boolean) => void;
  openViewer: (attachment: ViewerAttachment) => void;
  closeViewer: () => void;
  toggleAttachmentBar: () => void;
  /** Opening also opens the note list. */
  setTrashViewOpen: (open: boolean) => void;
  openPinModal: (action?: () => void) => void;
  closePinModal: () => void;
  /** Closes the sidebar, the note list and the four right-hand panels. */
  closeMobilePanels: () => void;
  // The four right-hand panels exclude each other: opening one closes the other three.
  toggleVersionHistory: () => void;
  toggleOutlinePanel: () => void;
  toggleSyncPanel: () => void;
  toggleChatPanel: () => void;
  /** Sets only its own panel. */
  setVersionHistoryOpen: (open: boolean) => void;
  setOutlinePanelOpen: (open: boolean) => void;
  setSyncPanelOpen: (open: boolean) => void;
  setChatPanelOpen: (open: boolean) => void;
}

export type UIState = UIData & UIActions;

export const UI_DEFAULTS: UIData = {
  sidebarOpen: false,
  sidebarWidth: 280,
  editorMode: 'wysiwyg',
  selectedFolderId: null,
  noteListView: 'list',
  noteSortOrder: 'updated',
  noteListPanelOpen: true,
  showMarkdownPreview: false,
  versionHistoryOpen: false,
  outlinePanelOpen: false,
  syncPanelOpen: false,
  chatPanelOpen: false,
  quickSwitcherOpen: false,
  viewerAttachment: null,
  attachmentBarCollapsed: false,
  frontmatterOpen: false,
  featureGuideOpen: false,
  trashViewOpen: false,
  pinModalOpen: false,
  pinModalCallback: null,
};

type RightPanel = 'versionHistoryOpen' | 'outlinePanelOpen' | 'syncPanelOpen' | 'chatPanelOpen';

const ALL_PANELS_CLOSED: Record<RightPanel, false> = {
  versionHistoryOpen: false,
  outlinePanelOpen: false,
  syncPanelOpen: false,
  chatPanelOpen: false,
};

/** The panel change: opening closes the other three, closing touches only this one. */
function panelChange(panel: RightPanel, open: boolean): Partial<UIData> {
  return open ? { ...ALL_PANELS_CLOSED, [panel]: true } : { [panel]: false };
}

export function createUIStore() {
  return create<UIState>()((set, get) => ({
    ...UI_DEFAULTS,
    toggleSidebar: () => set({ sidebarOpen: !get().sidebarOpen }),
    setSidebarOpen: (sidebarOpen) => set({ sidebarOpen }),
    setSidebarWidth: (sidebarWidth) => set({ sidebarWidth }),
    setEditorMode: (editorMode) => set({ editorMode }),
    setSelectedFolderId: (selectedFolderId) => set({ selectedFolderId, noteListPanelOpen: true }),
    setNoteListView: (noteListView) => set({ noteListView }),
    setNoteSortOrder: (noteSortOrder) => set({ noteSortOrder }),
    setNoteListPanelOpen: (noteListPanelOpen) => set({ noteListPanelOpen }),
    toggleNoteListPanel: () => set({ noteListPanelOpen: !get().noteListPanelOpen }),
    toggleMarkdownPreview: () => set({ showMarkdownPreview: !get().showMarkdownPreview }),
    setQuickSwitcherOpen: (quickSwitcherOpen) => set({ quickSwitcherOpen }),
    toggleFrontmatter: () => set({ frontmatterOpen: !get().frontmatterOpen }),
    toggleFeatureGuide: () => set({ featureGuideOpen: !get().featureGuideOpen }),
    setFeatureGuideOpen: (featureGuideOpen) => set({ featureGuideOpen }),
    openViewer: (viewerAttachment) => set({ viewerAttachment }),
    closeViewer: () => set({ viewerAttachment: null }),
    toggleAttachmentBar: () => set({ attachmentBarCollapsed: !get().attachmentBarCollapsed }),
    setTrashViewOpen: (trashViewOpen) =>
      set(trashViewOpen ? { trashViewOpen, noteListPanelOpen: true } : { trashViewOpen }),
    openPinModal: (action) => set({ pinModalOpen: true, pinModalCallback: action ?? null }),
    closePinModal: () => set({ pinModalOpen: false, pinModalCallback: null }),
    closeMobilePanels: () => set({ sidebarOpen: false, noteListPanelOpen: false, ...ALL_PANELS_CLOSED }),
    toggleVersionHistory: () => set(panelChange('versionHistoryOpen', !get().versionHistoryOpen)),
    toggleOutlinePanel: () => set(panelChange('outlinePanelOpen', !get().outlinePanelOpen)),
    toggleSyncPanel: () => set(panelChange('syncPanelOpen', !get().syncPanelOpen)),
    toggleChatPanel: () => set(panelChange('chatPanelOpen', !get().chatPanelOpen)),
    setVersionHistoryOpen: (versionHistoryOpen) => set({ versionHistoryOpen }),
    setOutlinePanelOpen: (open) => set(panelChange('outlinePanelOpen', open)),
    setSyncPanelOpen: (open) => set(panelChange('syncPanelOpen', open)),
    setChatPanelOpen: (open) => set(panelChange('chatPanelOpen', open)),
  }));
}

/** Layout and panel state; lives only as long as the page (every start begins with the defaults). */
export const useUIStore = createUIStore();
