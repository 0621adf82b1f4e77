import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { CloseIcon, SparklesIcon } from '../shell/icons';
import { useUIStore } from '../state/uiStore';
import { useNoteStore } from '../workspace/notes/noteStore';
import { SettingsLink } from '../workspace/sidebar/SettingsLink';
import { isAIConfigured, useAIStore } from './aiStore';
import { sendChatMessage } from './chatSend';
import { useChatStore, type ChatMessageRecord } from './chatStore';
import { insertIntoNote } from './insertIntoNote';

const NO_MESSAGES: ChatMessageRecord[] = [];
const INPUT_MAX_HEIGHT = 120;

/** The chat about the open note, in the right-hand panel. */
export function ChatPanel() {
  const configured = useAIStore((s) => isAIConfigured(s));
  const noteId = useNoteStore((s) => s.activeNoteId);
  const messages = useChatStore((s) => (noteId ? (s.conversations[noteId] ?? NO_MESSAGES) : NO_MESSAGES));
  const streaming = useChatStore((s) => s.isStreaming);
  const streamed = useChatStore((s) => s.streamingContent);
  const listEndRef = useRef<HTMLDivElement>(null);
  const close = () => useUIStore.getState().setChatPanelOpen(false);

  useEffect(() => {
    listEndRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' });
  }, [messages.length, streamed]);

  return (
    <div className="ai-chat">
      <div className="ai-chat__header">
        <SparklesIcon size={16} />
        <h2 className="ai-chat__title">Chat</h2>
        {noteId && messages.length > 0 && (
          <button type="button" className="btn btn--ghost btn--small" onClick={() => useChatStore.getState().clearChat(noteId)}>
            Clear conversation
          </button>
        )}
        <button type="button" className="icon-btn" aria-label="Close chat" onClick={close}>
          <CloseIcon size={16} />
        </button>
      </div>
      {!configured ? (
        <div className="ai-chat__empty">
          <p>AI is not configured.</p>
          <SettingsLink className="ai-chat__setup">Set up your AI provider in Settings</SettingsLink>
        </div>
      ) : (
        <>
          <div className="ai-chat__list" aria-live="polite">
            {messages.length === 0 && !streaming && <p className="ai-chat__empty">Ask anything about this note...</p>}
            {messages.map((message) => (
              <div key={message.id} className={`ai-chat__message ai-chat__message--${message.role}`}>
                <div className="ai-chat__bubble">{message.content}</div>
                {message.role === 'assistant' && (
                  <button type="button" className="ai-chat__insert" onClick={() => insertIntoNote(message.content)}>
                    Insert into note
                  </button>
                )}
              </div>
            ))}
            {streaming && (
              <div className="ai-chat__message ai-chat__message--assistant">
                <div className="ai-chat__bubble">
                  {streamed === '' ? (
                    <span className="ai-dots ai-dots--bounce" aria-label="Waiting for the reply">
                      <span />
                      <span />
                      <span />
                    </span>
                  ) : (
                    <>
                      {streamed}
                      <span className="ai-caret" aria-hidden="true" />
                    </>
                  )}
                </div>
              </div>
            )}
            <div ref={listEndRef} />
          </div>
          <ChatInput disabled={streaming} />
        </>
      )}
    </div>
  );
}

function ChatInput({ disabled }: { disabled: boolean }) {
  const [text, setText] = useState('');
  const areaRef = useRef<HTMLTextAreaElement>(null);

  useLayoutEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    area.style.height = 'auto';
    area.style.height = `${Math.min(area.scrollHeight, INPUT_MAX_HEIGHT)}px`;
  }, [text]);

  const send = () => {
    const trimmed = text.trim();
    if (!trimmed || disabled) return;
    setText('');
    void sendChatMessage(trimmed);
  };

  return (
    <form
      className="ai-chat__input"
      onSubmit={(event) => {
        event.preventDefault();
        send();
      }}
    >
      <textarea
        ref={areaRef}
        rows={1}
        placeholder="Ask about this note..."
        aria-label="Ask about this note"
        value={text}
        disabled={disabled}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
            event.preventDefault();
            send();
          }
        }}
      />
      <button type="submit" className="btn btn--primary btn--small" disabled={disabled || text.trim() === ''} aria-label="Send">
        Send
      </button>
    </form>
  );
}
