import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { sameTriggerState, type TriggerState } from './triggerState';

/** Key handler of a pop-up menu; called only while the trigger is active. Return true to consume. */
export type TriggerKeyHandler = (event: KeyboardEvent, state: TriggerState, view: EditorView) => boolean;

/**
 * A plugin that only observes: its state is recomputed from the editor state after every
 * transaction. Keeps the previous object when nothing changed, so readers can compare by identity.
 */
export function createTriggerPlugin(
  key: PluginKey<TriggerState>,
  compute: (state: EditorState) => TriggerState,
  onKeyDown: TriggerKeyHandler | null,
): Plugin<TriggerState> {
  return new Plugin<TriggerState>({
    key,
    state: {
      init: (_, state) => compute(state),
      apply: (_tr, previous, _old, state) => {
        const next = compute(state);
        return sameTriggerState(previous, next) ? previous : next;
      },
    },
    props: {
      handleKeyDown(view, event) {
        const state = key.getState(view.state);
        return Boolean(onKeyDown && state?.active && onKeyDown(event, state, view));
      },
    },
  });
}
