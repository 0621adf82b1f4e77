import type { NoteContextMenuProps } from '../notes/NoteContextMenu';

/** What the screen lends the note context menu of the tree and the list. */
export type NoteMenuOptions = Pick<NoteContextMenuProps, 'onSaveAsTemplate' | 'splitViewAvailable'>;
