import { useState, type MouseEvent } from 'react';
import type { NoteMeta } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { PlusIcon } from '../../storage/vaults/vaultIcons';
import type { Point } from './ContextMenuFrame';
import { folderName } from './folderTree';
import { NoteContextMenu } from './NoteContextMenu';
import { useNoteStore } from './noteStore';
import { relativeTimeLabel } from './relativeTime';
import { useNow } from './useNow';

/** Pinned first, then newest first. */
function listed(notes: NoteMeta[], folder: string | null): NoteMeta[] {
  const inFolder = folder === null ? notes : notes.filter((n) => n.folderPath === folder);
  return [...inFolder.filter((n) => n.isPinned), ...inFolder.filter((n) => !n.isPinned)];
}

/** The notes of the selected folder. */
export function NoteListPanel() {
  const notes = useNoteStore((s) => s.notes);
  const isLoading = useNoteStore((s) => s.isLoading);
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const folders = useWorkspaceStore((s) => s.folders);
  const selected = useUIStore((s) => s.selectedFolderId);
  const [menu, setMenu] = useState<{ note: NoteMeta; at: Point } | null>(null);
  const now = useNow();
  const shown = listed(notes, selected);

  const create = async () => {
    try {
      await useNoteStore.getState().createNote(selected);
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
      useToastStore.getState().addToast(`Could not create the note: ${reason}`, 'error');
    }
  };

  const openMenu = (event: MouseEvent, note: NoteMeta) => {
    event.preventDefault();
    setMenu({ note, at: { x: event.clientX, y: event.clientY } });
  };

  return (
    <section className="note-list" aria-label="Notes">
      <header className="note-list__header">
        <h2 className="note-list__title">{selected === null ? 'All Notes' : folderName(selected, folders)}</h2>
        <span className="note-list__chip">{shown.length}</span>
        <button type="button" className="icon-btn" title="New note" aria-label="New note" onClick={() => void create()}>
          <PlusIcon size={16} />
        </button>
      </header>
      <div className="note-list__body">
        {isLoading && shown.length === 0 ? (
          <p className="note-list__empty">Loading notes...</p>
        ) : shown.length === 0 ? (
          <div className="note-list__empty">
            <p>No notes in this folder.</p>
            <button type="button" className="btn btn--secondary btn--small" onClick={() => void create()}>
              Create one
            </button>
          </div>
        ) : (
          <ul className="note-list__items">
            {shown.map((note) => (
              <li key={note.id}>
                <button
                  type="button"
                  className={`note-row${note.id === activeNoteId ? ' note-row--active' : ''}`}
                  onClick={() => void useNoteStore.getState().setActiveNote(note.id)}
                  onContextMenu={(event) => openMenu(event, note)}
                >
                  <span className="note-row__title">
                    {note.isPinned && (
                      <span className="note-row__star" aria-label="Pinned">
                        ★
                      </span>
                    )}
                    {note.title || 'Untitled'}
                  </span>
                  <span className="note-row__preview">{note.preview || 'No content'}</span>
                  <time className="note-row__time" dateTime={note.updatedAt}>
                    {relativeTimeLabel(note.updatedAt, now)}
                  </time>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      {menu && <NoteContextMenu note={menu.note} at={menu.at} onClose={() => setMenu(null)} splitViewAvailable={false} />}
    </section>
  );
}
