import type { ReactNode } from 'react';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { NoteEditor } from './NoteEditor';
import type { EditorScreenSlots } from './slots';
import { LockIcon } from '../../shell/icons';
import './editorScreen.css';

export interface EditorScreenProps {
  /** Parts supplied by other features; their buttons are hidden while a slot is empty. */
  slots?: EditorScreenSlots;
  /** The open note, or its folder, is locked and the lock is not open. */
  locked?: boolean;
  /** "Unlock" on the locked screen: opens the PIN dialog. */
  onUnlock?: () => void;
  /** An old version chosen in the history: shown dimmed instead of the body. */
  versionPreviewHtml?: string | null;
  /** The comparison of versions, shown instead of the body. */
  diffView?: ReactNode;
}

const NO_SLOTS: EditorScreenSlots = {};

/** The editor area of the main screen: the open note, or what stands in for it. */
export function EditorScreen({ slots = NO_SLOTS, locked = false, onUnlock, versionPreviewHtml, diffView }: EditorScreenProps) {
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const selectedFolder = useUIStore((s) => s.selectedFolderId);

  let standIn: ReactNode = null;
  if (activeNoteId === null) {
    standIn =
      selectedFolder !== null && slots.folderSummary ? (
        slots.folderSummary(selectedFolder)
      ) : (
        <div className="editor-empty">
          <h2 className="editor-empty__title">No note selected</h2>
          <p className="editor-empty__text">Select a note or create a new one</p>
        </div>
      );
  } else if (locked) {
    standIn = (
      <div className="editor-empty">
        <span className="editor-empty__icon" aria-hidden="true">
          <LockIcon size={28} />
        </span>
        <h2 className="editor-empty__title">This note is locked</h2>
        <p className="editor-empty__text">Enter your PIN to view this note</p>
        <button type="button" className="btn btn--primary" onClick={onUnlock}>
          Unlock
        </button>
      </div>
    );
  }

  return (
    <div className="editor-screen-frame">
      {standIn}
      <NoteEditor slots={slots} locked={locked} versionPreviewHtml={versionPreviewHtml} diffView={diffView} />
    </div>
  );
}
