import { create } from 'zustand';

export interface ChatMessageRecord {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  timestamp: string;
}

export interface ChatState {
  /** Note id to that note's conversation; session only. */
  conversations: Record<string, ChatMessageRecord[]>;
  isStreaming: boolean;
  streamingContent: string;
  addMessage: (noteId: string, message: ChatMessageRecord) => void;
  clearChat: (noteId: string) => void;
  setStreaming: (flag: boolean) => void;
  appendStreamToken: (text: string) => void;
  resetStreamContent: () => void;
}

export const useChatStore = create<ChatState>()((set, get) => ({
  conversations: {},
  isStreaming: false,
  streamingContent: '',
  addMessage: (noteId, message) => set({ conversations: { ...get().conversations, [noteId]: [...(get().conversations[noteId] ?? []), message] } }),
  clearChat: (noteId) => {
    const conversations = { ...get().conversations };
    delete conversations[noteId];
    set({ conversations });
  },
  setStreaming: (isStreaming) => set({ isStreaming }),
  appendStreamToken: (text) => set({ streamingContent: get().streamingContent + text }),
  resetStreamContent: () => set({ streamingContent: '' }),
}));
