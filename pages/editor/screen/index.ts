// The editor screen: the open note in Rich Text, Markdown or Preview mode, its bars and menus,
// autosave and split view, and the shared editor store for panels that work on the main editor.
export { EditorScreen, type EditorScreenProps } from './EditorScreen';
export type { EditorScreenSlots, NoteFieldControls } from './slots';
export { useEditorStore, type EditorScreenActions, type EditorStoreState } from './editorStore';
export { AUTOSAVE_DELAY_MS, SAVE_STATUS_TEXT, type SaveStatus } from './autosave';
export { insertImageWithText, insertMarkdown } from './editorCommands';
export { noteFontStack } from './noteFont';
