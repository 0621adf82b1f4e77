import type { Editor } from '@tiptap/core';
import { useUIStore } from '../state/uiStore';
import type { MainScreenFeatures } from '../workspace/main/features';
import { AIActionMenu } from './AIActionMenu';
import { AIResultDialog } from './AIResultDialog';
import { ChatIcon } from './aiIcons';
import { ChatPanel } from './ChatPanel';
import { FolderSummaryScreen } from './FolderSummaryScreen';
import { PdfEnhancementPanel } from './PdfEnhancementPanel';
import { VoiceNoteButton } from './VoiceRecorder';
import './ai.css';

function ChatButton() {
  const open = useUIStore((s) => s.chatPanelOpen);
  return (
    <button
      type="button"
      className={`icon-btn${open ? ' is-active' : ''}`}
      title="AI Chat"
      aria-label="AI Chat"
      aria-pressed={open}
      onClick={() => useUIStore.getState().toggleChatPanel()}
    >
      <ChatIcon size={17} />
    </button>
  );
}

const FEATURES: MainScreenFeatures = {
  editor: {
    slots: {
      aiActionMenu: (editor: Editor) => <AIActionMenu editor={editor} />,
      aiChatButton: <ChatButton />,
      voiceNoteButton: <VoiceNoteButton />,
      folderSummary: (folderPath) => <FolderSummaryScreen key={folderPath} folderPath={folderPath} />,
    },
  },
  rightPanels: { chat: <ChatPanel /> },
  overlays: (
    <>
      <AIResultDialog />
      <PdfEnhancementPanel />
    </>
  ),
};

/** AI assistance: the action menu and result dialog, the chat, folder summaries, voice notes, PDF clean-up. */
export function useAIFeature(): MainScreenFeatures {
  return FEATURES;
}
