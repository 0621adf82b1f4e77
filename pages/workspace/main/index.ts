// The main screen: composition, layout bars, right-hand panel frame, global shortcuts, outside
// changes and files handed over by the desktop host.
export { MainScreen } from './MainScreen';
export type { MainScreenFeatures } from './features';
export { RightPanelHost, type RightPanelSlots } from './RightPanelHost';
export { AttachmentViewerSlot, type AttachmentViewerRender } from './AttachmentViewerSlot';
export { GLOBAL_SHORTCUTS, matchesShortcut, shortcutCommand, type GlobalShortcut, type ShortcutCommand } from './shortcuts';
export { useGlobalShortcuts, type ShortcutHandlers } from './useGlobalShortcuts';
export { reactToExternalChange, NOTE_CREATED_TOAST, OPEN_NOTE_DELETED_TOAST, OPEN_NOTE_MODIFIED_TOAST } from './externalChangeReaction';
export { externalFileRecord, externalFileType, openFilePaths, EXTERNAL_NOTE_ID } from './externalFile';
