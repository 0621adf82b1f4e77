import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startAIProviders, type AIProviders } from '../../tests/support/aiProviders';
import { useToastStore } from '../state/toastStore';
import type { Note } from '../storage/format/types';
import { useNoteStore } from '../workspace/notes/noteStore';
import { setIdleTimeoutForTests } from './aiSession';
import { useAIStore } from './aiStore';
import { INTERRUPTED_MARKER, sendChatMessage } from './chatSend';
import { useChatStore } from './chatStore';
import { BASE_SYSTEM_PROMPT } from './prompts';
import { cancelWritingAction, runWritingAction } from './writingActions';

let ai: AIProviders;
beforeAll(async () => {
  ai = await startAIProviders();
  setIdleTimeoutForTests(5000);
});
afterAll(() => ai.close());

const note = (patch: Partial<Note> = {}): Note => ({
  id: 'n1', title: 'Plan', folderPath: null, tags: [], isPinned: false, isArchived: false, isLocked: false,
  createdAt: '2025-01-01T00:00:00.000Z', updatedAt: '2025-01-01T00:00:00.000Z', preview: '', fontFamily: null, coverImage: null,
  content: '<p>Body</p>', ...patch,
}) as Note;

beforeEach(() => {
  ai.requests.length = 0;
  ai.state.queue.length = 0;
  ai.reply({ tokens: ['Better', ' text.'] });
  useAIStore.setState({ provider: 'openai', model: 'gpt-4o', apiKey: 'sk-test', baseUrls: { openai: ai.url }, spellingVariant: null, defaultTone: null, customInstructions: null, result: null, isProcessing: false });
  useNoteStore.setState({ activeNoteId: 'n1', activeNote: note() });
  useChatStore.setState({ conversations: {}, isStreaming: false, streamingContent: '' });
  useToastStore.setState({ toasts: [] });
});

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

describe('writing actions', () => {
  it('streams the reply into the result and sends the prompt with the preferences', async () => {
    useAIStore.setState({ defaultTone: 'Formal' });
    await runWritingAction('improve', 'bad txt');
    expect(useAIStore.getState()).toMatchObject({ result: 'Better text.', isProcessing: false });
    const body = ai.requests[0].body as { messages: { role: string; content: string }[] };
    expect(body.messages).toEqual([
      { role: 'system', content: `${BASE_SYSTEM_PROMPT}\n\nWriter's Preferences:\n- Default tone: Formal` },
      { role: 'user', content: expect.stringMatching(/^Improve the following text\..*\n\nbad txt$/) },
    ]);
  });

  it.each([
    ['a failure status', () => ai.once({ status: 500 }), 'OpenAI API error: 500'],
    ['a stream broken after text', () => ai.once({ tokens: ['a', 'b', 'c'], breakAfter: 2 }), /.+/],
  ])('closes the dialog and fails on %s', async (_name, arrange, message) => {
    arrange();
    await expect(runWritingAction('summarize', 'text')).rejects.toThrow(message);
    expect(useAIStore.getState()).toMatchObject({ result: null, isProcessing: false });
  });

  it('refuses without a configuration, with an unknown provider, and on a locked note, sending nothing', async () => {
    useAIStore.setState({ apiKey: '' });
    await expect(runWritingAction('improve', 'x')).rejects.toThrow('AI not configured. Set up your provider in settings.');
    useAIStore.setState({ apiKey: 'k', provider: 'cohere' });
    await expect(runWritingAction('improve', 'x')).rejects.toThrow('Unknown provider: cohere');
    useAIStore.setState({ provider: 'openai' });
    useNoteStore.setState({ activeNote: note({ isLocked: true }) });
    await expect(runWritingAction('improve', 'x')).rejects.toThrow(/locked/);
    expect(ai.requests).toEqual([]);
  });

  it('Cancel ends a hung action quietly and closes the dialog', async () => {
    ai.once({ tokens: ['par', 'tial'], stallAfter: 1 });
    const running = runWritingAction('expand', 'x');
    await expect.poll(() => useAIStore.getState().result).toBe('par');
    cancelWritingAction();
    await expect(running).resolves.toBeUndefined();
    expect(useAIStore.getState()).toMatchObject({ result: null, isProcessing: false });
  });
});

describe('chat', () => {
  const messages = () => useChatStore.getState().conversations.n1 ?? [];

  it('sends the note as context with the conversation, and keeps the answer', async () => {
    await sendChatMessage('What is this?');
    expect(messages().map((m) => [m.role, m.content])).toEqual([
      ['user', 'What is this?'],
      ['assistant', 'Better text.'],
    ]);
    const sent = (ai.requests[0].body as { messages: { role: string; content: string }[] }).messages;
    expect(sent[0].role).toBe('system');
    expect(sent[0].content).toContain('---\n(empty note)\n---');
    expect(sent.slice(1)).toEqual([{ role: 'user', content: 'What is this?' }]);
    expect(useChatStore.getState()).toMatchObject({ isStreaming: false, streamingContent: '' });
  });

  it('keeps a partial answer marked as interrupted, with no toast', async () => {
    ai.once({ tokens: ['one', ' two', ' three', ' four'], errorAfter: 3 });
    await sendChatMessage('Go');
    expect(messages()[1].content).toBe(`one two three\n\n${INTERRUPTED_MARKER}`);
    expect(toasts()).toEqual([]);
  });

  it('shows a toast when it fails before any text, and adds no answer', async () => {
    ai.once({ status: 503 });
    await sendChatMessage('Go');
    expect(messages().map((m) => m.role)).toEqual(['user']);
    expect(toasts()).toEqual(['OpenAI API error: 503']);
  });

  it('never sends a note in a locked folder', async () => {
    const { useWorkspaceStore } = await import('../state/workspaceStore');
    useWorkspaceStore.setState({ folders: [{ path: 'Private', name: 'Private', parentPath: null, sortOrder: 0, color: null, icon: null, isLocked: true }] });
    useNoteStore.setState({ activeNote: note({ folderPath: 'Private' }) });
    await sendChatMessage('Go');
    expect(ai.requests).toEqual([]);
    expect(messages()).toEqual([]);
    useWorkspaceStore.setState({ folders: [] });
  });
});
