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

export const SlashCommands = Extension.create<SlashCommandsOptions>({
  name: 'slashCommands',

  addOptions() {
    return { onKeyDown: null };
  },

  addProseMirrorPlugins() {
    return [createTriggerPlugin(slashCommandPluginKey, slashTriggerState, this.options.onKeyDown)];
  },
});
