import { useCallback, useMemo, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import type { NoteMeta } from '../../storage/format/types';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import type { Point } from '../notes/ContextMenuFrame';
import { folderColor } from '../notes/folderTree';
import { NoteContextMenu } from '../notes/NoteContextMenu';
import { useNoteStore } from '../notes/noteStore';
import { useNow } from '../notes/useNow';
import { NoteCardEntry, NoteRowEntry } from './NoteEntries';
import { isContentLocked } from '../lock/contentLock';
import type { NoteMenuOptions } from './noteMenuOptions';
import { openListedNote } from './noteOpening';
import { useWindowedList } from './useWindowedList';
import { fixedRowOffsets } from './windowing';

/** Slot heights, gaps included. */
export const LIST_ROW_HEIGHT = 96;
export const GRID_ROW_HEIGHT = 206;

export interface NoteListBodyProps {
  notes: NoteMeta[];
  vaultUnlocked: boolean;
  noteMenu?: NoteMenuOptions;
  onCreate: () => void;
}

/** The listed notes as rows or as two columns of cards, drawn in a window. */
export function NoteListBody({ notes, vaultUnlocked, noteMenu, onCreate }: NoteListBodyProps) {
  const view = useUIStore((s) => s.noteListView);
  const isLoading = useNoteStore((s) => s.isLoading);
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const folders = useWorkspaceStore((s) => s.folders);
  const [menu, setMenu] = useState<{ note: NoteMeta; at: Point } | null>(null);
  const now = useNow();
  // Stable handlers, so that rows already on screen are not drawn again while scrolling.
  const unlockedRef = useRef(vaultUnlocked);
  unlockedRef.current = vaultUnlocked;
  const onOpen = useCallback((note: NoteMeta) => openListedNote(note, unlockedRef.current), []);
  const openMenu = useCallback((event: MouseEvent, note: NoteMeta) => {
    event.preventDefault();
    setMenu({ note, at: { x: event.clientX, y: event.clientY } });
  }, []);
  const grid = view === 'grid';
  const perRow = grid ? 2 : 1;
  const rowCount = Math.ceil(notes.length / perRow);
  const offsets = useMemo(() => fixedRowOffsets(rowCount, grid ? GRID_ROW_HEIGHT : LIST_ROW_HEIGHT), [rowCount, grid]);
  const list = useWindowedList<HTMLDivElement>(offsets, grid ? 2 : 6);

  // Accent: a folder's colour by its index in the folder list.
  const accents = useMemo(() => new Map(folders.map((f, i) => [f.path, `var(--color-folder-${folderColor(f, i)})`])), [folders]);

  if (notes.length === 0) {
    return isLoading ? (
      <p className="notes-panel__empty">Loading notes...</p>
    ) : (
      <div className="notes-panel__empty">
        <p>No notes in this folder.</p>
        <button type="button" className="btn btn--secondary btn--small" onClick={onCreate}>
          Create one
        </button>
      </div>
    );
  }

  const Entry = grid ? NoteCardEntry : NoteRowEntry;
  const drawn: ReactNode[] = [];
  for (let row = list.range.start; row < list.range.end; row++) {
    const cells = notes.slice(row * perRow, row * perRow + perRow);
    drawn.push(
      <div key={cells[0].id} role="presentation" className={`notes-panel__slot${grid ? ' notes-panel__slot--grid' : ''}`} style={{ top: offsets[row], height: offsets[row + 1] - offsets[row] }}>
        {cells.map((note) => (
          <div key={note.id} role="listitem" className="notes-panel__cell">
            <Entry
              note={note}
              active={note.id === activeNoteId}
              hidden={isContentLocked(note, folders, vaultUnlocked)}
              accent={(note.folderPath !== null && accents.get(note.folderPath)) || 'var(--color-accent-primary)'}
              now={now}
              onOpen={onOpen}
              onMenu={openMenu}
            />
          </div>
        ))}
      </div>,
    );
  }

  return (
    <div ref={list.ref} className="notes-panel__scroll">
      <div role="list" aria-label="Notes" className="notes-panel__inner" style={{ height: list.totalHeight }}>
        {drawn}
      </div>
      {menu && <NoteContextMenu note={menu.note} at={menu.at} onClose={() => setMenu(null)} {...noteMenu} />}
    </div>
  );
}
