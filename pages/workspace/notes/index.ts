// The note store, the note and folder context menus, and the relative time label.
export { createNoteStore, NOTE_DEFAULTS, toNoteMeta, useNoteStore, type NoteActions, type NoteData, type NoteState } from './noteStore';
export { relativeTimeLabel } from './relativeTime';
export { NoteContextMenu, type NoteContextMenuProps } from './NoteContextMenu';
export { FolderContextMenu, FOLDER_ICONS } from './FolderContextMenu';
export { ContextMenuFrame, keepInWindow, type MenuPlacement, type Point } from './ContextMenuFrame';
export { folderColor, folderName, folderTreeRows, uniqueFolderName, type FolderRow } from './folderTree';
export { withoutLeadingTitleHeading } from './noteContent';
