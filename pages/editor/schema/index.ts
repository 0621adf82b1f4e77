// The note editor's document schema: the extension factory and what menus and panels read.
export {
  createEditorExtensions,
  EDITOR_CORE_EXTENSIONS,
  EDITOR_PLACEHOLDER,
  type EditorExtensionOptions,
} from './createEditorExtensions';
export { getSlashCommandState, slashCommandPluginKey } from './slash-commands';
export { getWikilinkSuggestionState, wikilinkSuggestionPluginKey } from './wikilink-suggestion';
export { INACTIVE_TRIGGER, type TriggerState } from './triggerState';
export type { TriggerKeyHandler } from './triggerPlugin';
export { findNoteByTitle, type WikiLinkNote, type WikiLinkNoteSource } from './wikiLinkNotes';
export { DIVIDER_STYLES, type DividerStyle } from './horizontal-rule';
export { CALLOUT_TYPES, CALLOUT_TYPE_INFO, type CalloutType } from './calloutTypes';
export { DEFAULT_DIAGRAM } from './mermaid-block';
export { DEFAULT_LATEX } from './math-inline';
export { DEFAULT_TOGGLE_TITLE } from './toggle-block';
export { isDataUrl } from './image';
export { headingSlug } from './headingSlug';
export type { ReadAttachment } from './attachmentUrls';
