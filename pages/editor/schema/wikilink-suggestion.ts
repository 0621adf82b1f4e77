import { Extension } from '@tiptap/core';
import { PluginKey, type EditorState } from '@tiptap/pm/state';
import { createTriggerPlugin, type TriggerKeyHandler } from './triggerPlugin';
import { INACTIVE_TRIGGER, wikilinkTriggerState, type TriggerState } from './triggerState';

export const wikilinkSuggestionPluginKey = new PluginKey<TriggerState>('wikilinkSuggestion');

/** The wikilink pop-up trigger: active after `[[` while no `]]` follows it before the cursor. */
export function getWikilinkSuggestionState(state: EditorState): TriggerState {
  return wikilinkSuggestionPluginKey.getState(state) ?? INACTIVE_TRIGGER;
}

export interface WikilinkSuggestionOptions {
  /** Keys for the wikilink pop-up while it is open. Default: none. */
  onKeyDown: TriggerKeyHandler | null;
}

export const WikilinkSuggestion = Extension.create<WikilinkSuggestionOptions>({
  name: 'wikilinkSuggestion',

  addOptions() {
    return { onKeyDown: null };
  },

  addProseMirrorPlugins() {
    return [createTriggerPlugin(wikilinkSuggestionPluginKey, wikilinkTriggerState, this.options.onKeyDown)];
  },
});
