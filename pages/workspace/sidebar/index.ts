// The sidebar (folder tree, rail, drawer), the note list, and drag and drop between them.
export { Sidebar, type SidebarProps } from './Sidebar';
export { NoteList, type NoteListProps } from './NoteList';
export { WorkspaceDnd, applyDrop } from './WorkspaceDnd';
export { TrashEntry } from './TreeSectionRows';
export { useWideLayout, isWideLayout, WIDE_LAYOUT_QUERY } from './useWideLayout';
export { createNoteInSelectedFolder } from './noteCreation';
export { openNote, openListedNote } from './noteOpening';
export { sortNotes, listedNotes } from './sortNotes';
export { decideDrop, type DropOutcome } from './dropRules';
export { needsPinToOpen } from './noteLock';
export { cardGradient, cardGradientColors } from './cardGradient';
export { APP_VERSION } from './appVersion';
export type { NoteMenuOptions } from './noteMenuOptions';
