// The shared operation behind both AI menus: one writing action streamed into the result dialog.
import { useNoteStore } from '../workspace/notes/noteStore';
import { configuredProvider, streamAI } from './aiSession';
import { noteLockedForAI } from './lockGate';
import { useAIStore } from './aiStore';
import { actionUserMessage, BASE_SYSTEM_PROMPT, preferencesBlock, type WritingActionId } from './prompts';

let running: AbortController | null = null;

/**
 * Runs an action on `text`. Fails with the message to show (a toast); a cancelled action ends
 * quietly with the dialog closed.
 */
export async function runWritingAction(id: WritingActionId, text: string, instruction?: string): Promise<void> {
  configuredProvider();
  const note = useNoteStore.getState().activeNote;
  if (note && noteLockedForAI(note)) throw new Error('This note is locked. Unlock it to use AI on it.');
  const ai = useAIStore.getState();
  running?.abort();
  const controller = new AbortController();
  running = controller;
  const current = () => running === controller;
  ai.setProcessing(true);
  ai.setResult('');
  let failure: Error | null = null;
  await streamAI(
    [
      { role: 'system', content: BASE_SYSTEM_PROMPT + preferencesBlock(ai) },
      { role: 'user', content: actionUserMessage(id, text, instruction) },
    ],
    {
      onToken: (token) => {
        if (current()) useAIStore.getState().setResult((useAIStore.getState().result ?? '') + token);
      },
      onDone: (full) => {
        if (!current()) return;
        useAIStore.setState({ result: full, isProcessing: false });
      },
      onError: (error) => {
        failure = error;
      },
    },
    controller.signal,
  );
  if (current()) running = null;
  if (failure && !controller.signal.aborted) {
    useAIStore.setState({ result: null, isProcessing: false });
    throw failure;
  }
}

/** Cancel in the result dialog: aborts the request and closes the dialog. */
export function cancelWritingAction(): void {
  running?.abort();
  running = null;
  useAIStore.setState({ result: null, isProcessing: false });
}
