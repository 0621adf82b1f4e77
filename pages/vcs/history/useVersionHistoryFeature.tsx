import { useGitHubVaultOpen } from './useGitHubVaultOpen';
import type { MainScreenFeatures } from '../../workspace/main/features';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { useUIStore } from '../../state/uiStore';
import { RevertMenu } from './RevertMenu';
import { VersionHistoryPanel } from './VersionHistoryPanel';
import { DiffView, VersionPreview } from './VersionView';
import { useVersionHistoryStore } from './versionHistoryStore';

function VersionHistoryButton() {
  const open = useUIStore((s) => s.versionHistoryOpen);
  return (
    <button
      type="button"
      className={`topbar-btn${open ? ' is-active' : ''}`}
      title="Version history"
      aria-label="Version history"
      aria-pressed={open}
      onClick={() => useUIStore.getState().toggleVersionHistory()}
    >
      <svg width="17" height="17" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
        <circle cx="12" cy="12" r="9" />
        <path d="M12 7v5l3 2" />
      </svg>
    </button>
  );
}

/** History of the open note, in GitHub vaults only: the panel, the toolbar buttons, the version shown in the editor. */
export function useVersionHistoryFeature(): MainScreenFeatures {
  const github = useGitHubVaultOpen();
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const panelOpen = useUIStore((s) => s.versionHistoryOpen);
  const { noteId, selectedCommit, previewContent, diffMode, diffResult } = useVersionHistoryStore();
  if (!github) return {};

  // A version is shown only over the note it belongs to.
  const mine = panelOpen && selectedCommit !== null && noteId === activeNoteId;
  let diffView = null;
  if (mine && diffMode && diffResult) diffView = <DiffView date={selectedCommit.date} lines={diffResult} />;
  else if (mine && previewContent !== null) diffView = <VersionPreview date={selectedCommit.date} html={previewContent} />;

  return {
    editor: {
      slots: { versionHistoryButton: <VersionHistoryButton />, revertButton: <RevertMenu /> },
      diffView,
    },
    rightPanels: { versionHistory: <VersionHistoryPanel /> },
  };
}
