import { useState } from 'react';
import type { NoteMeta } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { ChevronRightIcon } from '../../shell/icons';
import { toggleNoteLock } from '../lock/lockActions';
import { afterContentUnlocked } from '../lock/useContentLock';
import { ContextMenuFrame, type Point } from './ContextMenuFrame';
import { folderName, folderTreeRows } from './folderTree';
import { useNoteStore } from './noteStore';
import './notes.css';

export interface NoteContextMenuProps {
  note: NoteMeta;
  at: Point;
  onClose: () => void;
  /** Saves the note as a template; the entry is shown only when given. */
  onSaveAsTemplate?: (note: NoteMeta) => Promise<void>;
  /** Whether the screen shows a split view; the entry is shown only then. Default true. */
  splitViewAvailable?: boolean;
}

function reportFailure(action: string, error: unknown) {
  const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
  useToastStore.getState().addToast(`Could not ${action}: ${reason}`, 'error');
}

/** Pin, lock, move, duplicate, split view, template and delete for one note. */
export function NoteContextMenu({ note, at, onClose, onSaveAsTemplate, splitViewAvailable = true }: NoteContextMenuProps) {
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const folders = useWorkspaceStore((s) => s.folders);
  const [chooserOpen, setChooserOpen] = useState(false);
  const toast = useToastStore.getState().addToast;

  /** Runs an entry's action after closing the menu; a failure becomes an error toast. */
  const run = (action: string, operation: () => Promise<unknown>, success?: string) => {
    onClose();
    operation().then(
      () => success && toast(success, 'success'),
      (error) => reportFailure(action, error),
    );
  };

  // Copies of a locked note's content wait for the PIN, or they would show it unlocked.
  const guarded = (action: () => void) => {
    onClose();
    afterContentUnlocked(note, action);
  };

  const store = useNoteStore.getState();
  const rows = folderTreeRows(folders);

  return (
    <ContextMenuFrame at={at} onClose={onClose} label={`Actions for ${note.title || 'Untitled'}`} className="note-menu">
      <button type="button" role="menuitem" className="context-menu__item" onClick={() => run(note.isPinned ? 'unpin the note' : 'pin the note', () => store.togglePin(note.id))}>
        {note.isPinned ? 'Unpin note' : 'Pin note'}
      </button>
      <button
        type="button"
        role="menuitem"
        className="context-menu__item"
        onClick={() => {
          onClose();
          toggleNoteLock(note);
        }}
      >
        {note.isLocked ? 'Unlock note' : 'Lock note'}
      </button>
      <button
        type="button"
        role="menuitem"
        className="context-menu__item"
        aria-expanded={chooserOpen}
        onClick={() => setChooserOpen(!chooserOpen)}
      >
        <span className="context-menu__label">Move to...</span>
        <ChevronRightIcon size={14} className={`context-menu__chevron${chooserOpen ? ' context-menu__chevron--open' : ''}`} />
      </button>
      {chooserOpen && (
        <div className="folder-chooser" role="group" aria-label="Folders">
          {note.folderPath !== null && (
            <button
              type="button"
              role="menuitem"
              className="folder-chooser__item"
              style={{ paddingLeft: 16 }}
              onClick={() => run('move the note', () => store.moveNoteToFolder(note.id, null), 'Moved to root')}
            >
              No folder
            </button>
          )}
          {rows.length === 0 && <p className="folder-chooser__empty">No folders</p>}
          {rows.map(({ folder, level }) => {
            const own = folder.path === note.folderPath;
            return (
              <button
                key={folder.path}
                type="button"
                role="menuitem"
                className={`folder-chooser__item${own ? ' folder-chooser__item--current' : ''}`}
                style={{ paddingLeft: 16 + 12 * level }}
                disabled={own}
                onClick={() =>
                  run('move the note', () => store.moveNoteToFolder(note.id, folder.path), `Moved to ${folderName(folder.path, folders)}`)
                }
              >
                {folder.icon ? <span aria-hidden="true">{folder.icon}</span> : null}
                {folder.name}
              </button>
            );
          })}
        </div>
      )}
      <button type="button" role="menuitem" className="context-menu__item" onClick={() => guarded(() => run('duplicate the note', () => store.duplicateNote(note.id), 'Note duplicated'))}>
        Duplicate
      </button>
      {splitViewAvailable && note.id !== activeNoteId && (
        <button type="button" role="menuitem" className="context-menu__item" onClick={() => run('open the split view', () => store.setSplitNote(note.id))}>
          Open in split view
        </button>
      )}
      {onSaveAsTemplate && (
        <button type="button" role="menuitem" className="context-menu__item" onClick={() => guarded(() => run('save the template', () => onSaveAsTemplate(note), 'Saved as template'))}>
          Save as template
        </button>
      )}
      <div className="context-menu__separator" role="separator" />
      <button type="button" role="menuitem" className="context-menu__item context-menu__item--danger" onClick={() => run('delete the note', () => store.deleteNote(note.id))}>
        Delete
      </button>
    </ContextMenuFrame>
  );
}
