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

interface WikilinkKeyStorage {
  /** Set by the pop-up while it is shown; consulted before the `onKeyDown` option. */
  keyHandler: TriggerKeyHandler | null;
}

declare module '@tiptap/core' {
  interface Storage {
    wikilinkSuggestion: WikilinkKeyStorage;
  }
}

export const WikilinkSuggestion = Extension.create<WikilinkSuggestionOptions, WikilinkKeyStorage>({
  name: 'wikilinkSuggestion',

  addOptions() {
    return { onKeyDown: null };
  },

  addStorage() {
    return { keyHandler: null };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    const fallback = this.options.onKeyDown;
    const onKeyDown: TriggerKeyHandler = (event, state, view) =>
      (storage.keyHandler ?? fallback)?.(event, state, view) ?? false;
    return [createTriggerPlugin(wikilinkSuggestionPluginKey, wikilinkTriggerState, onKeyDown)];
  },
});
