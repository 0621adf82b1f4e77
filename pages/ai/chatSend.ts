// Sending one chat message about the open note and streaming the answer into its conversation.
import { useEditorStore } from '../editor/screen/editorStore';
import { useToastStore } from '../state/toastStore';
import { useNoteStore } from '../workspace/notes/noteStore';
import { streamAI } from './aiSession';
import { isAIConfigured, useAIStore } from './aiStore';
import { useChatStore } from './chatStore';
import { noteLockedForAI } from './lockGate';
import { chatSystemPrompt } from './prompts';
import { getAIProvider } from './registry';

export const INTERRUPTED_MARKER = '[Error: response interrupted]';

/** `text` is already trimmed and not empty. Nothing happens while a reply streams. */
export async function sendChatMessage(text: string): Promise<void> {
  const chat = useChatStore.getState();
  if (chat.isStreaming) return;
  const note = useNoteStore.getState().activeNote;
  const ai = useAIStore.getState();
  if (!note || !isAIConfigured(ai) || !getAIProvider(ai.provider)) return;
  if (noteLockedForAI(note)) {
    useToastStore.getState().addToast('This note is locked. Unlock it to chat about it.', 'error');
    return;
  }
  const noteId = note.id;
  chat.addMessage(noteId, { id: crypto.randomUUID(), role: 'user', content: text, timestamp: new Date().toISOString() });
  chat.setStreaming(true);
  chat.resetStreamContent();

  const plain = useEditorStore.getState().editor?.state.doc.textContent ?? '';
  const conversation = useChatStore.getState().conversations[noteId] ?? [];
  let reply = '';
  await streamAI(
    [{ role: 'system', content: chatSystemPrompt(plain, ai) }, ...conversation.map((m) => ({ role: m.role, content: m.content }))],
    {
      onToken: (token) => {
        reply += token;
        useChatStore.getState().appendStreamToken(token);
      },
      onDone: (full) => {
        useChatStore.getState().addMessage(noteId, { id: crypto.randomUUID(), role: 'assistant', content: full, timestamp: new Date().toISOString() });
      },
      onError: (error) => {
        if (reply) {
          const content = `${reply}\n\n${INTERRUPTED_MARKER}`;
          useChatStore.getState().addMessage(noteId, { id: crypto.randomUUID(), role: 'assistant', content, timestamp: new Date().toISOString() });
        } else {
          useToastStore.getState().addToast(error.message || 'AI request failed', 'error');
        }
      },
    },
  );
  useChatStore.getState().setStreaming(false);
  useChatStore.getState().resetStreamContent();
}
