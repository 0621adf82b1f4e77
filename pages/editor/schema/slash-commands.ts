import { Extension } from '@tiptap/core';
import { PluginKey, type EditorState } from '@tiptap/pm/state';
import { createTriggerPlugin, type TriggerKeyHandler } from './triggerPlugin';
import { INACTIVE_TRIGGER, slashTriggerState, type TriggerState } from './triggerState';

export const slashCommandPluginKey = new PluginKey<TriggerState>('slashCommand');

/** The slash menu trigger: active while a paragraph holds `/query` up to the cursor. */
export function getSlashCommandState(state: EditorState): TriggerState {
  return slashCommandPluginKey.getState(state) ?? INACTIVE_TRIGGER;
}

export interface SlashCommandsOptions {
  /** Keys for the slash menu while it is open. Default: none. */
  onKeyDown: TriggerKeyHandler | null;
}

export interface TriggerKeyStorage {
  /** Set by the pop-up while it is shown; consulted before the `onKeyDown` option. */
  keyHandler: TriggerKeyHandler | null;
}

declare module '@tiptap/core' {
  interface Storage {
    slashCommands: TriggerKeyStorage;
  }
}

export const SlashCommands = Extension.create<SlashCommandsOptions, TriggerKeyStorage>({
  name: 'slashCommands',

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
    return [createTriggerPlugin(slashCommandPluginKey, slashTriggerState, onKeyDown)];
  },
});
