// The note list's entries: rows (list view) and cards (grid view). Both draggable as "note-<id>".
import { useDraggable } from '@dnd-kit/core';
import { memo, type MouseEvent } from 'react';
import type { NoteMeta } from '../../storage/format/types';
import { LockClosedIcon } from '../../storage/vaults/vaultIcons';
import { relativeTimeLabel } from '../notes/relativeTime';
import { cardGradient } from './cardGradient';
import { listNoteDragId } from './dropRules';
import { useCardPicture } from './useCardPicture';

export interface NoteEntryProps {
  note: NoteMeta;
  active: boolean;
  /** Locked (itself or by its folder) while the vault is locked. */
  hidden: boolean;
  /** The accent of the active entry: its folder's colour, or the primary accent at the root. */
  accent: string;
  now: Date;
  onOpen: (note: NoteMeta) => void;
  onMenu: (event: MouseEvent, note: NoteMeta) => void;
}

function previewText(note: NoteMeta, hidden: boolean): string {
  if (hidden) return 'Locked';
  return note.preview || 'No content';
}

export const NoteRowEntry = memo(function NoteRowEntry({ note, active, hidden, accent, now, onOpen, onMenu }: NoteEntryProps) {
  const drag = useDraggable({ id: listNoteDragId(note.id) });
  return (
    <button
      ref={drag.setNodeRef}
      type="button"
      className={`note-entry${active ? ' note-entry--active' : ''}${drag.isDragging ? ' note-entry--dragging' : ''}`}
      style={active ? { borderLeftColor: accent } : undefined}
      aria-current={active ? 'true' : undefined}
      onClick={() => onOpen(note)}
      onContextMenu={(event) => onMenu(event, note)}
      {...drag.listeners}
    >
      <span className="note-entry__title">
        {note.isPinned && (
          <span className="note-entry__star" aria-label="Pinned">
            ★
          </span>
        )}
        {hidden && <LockClosedIcon size={12} className="note-entry__lock" aria-label="Locked" />}
        <span className="note-entry__title-text">{note.title || 'Untitled'}</span>
      </span>
      <span className={`note-entry__preview${hidden ? ' note-entry__preview--locked' : ''}`}>{previewText(note, hidden)}</span>
      <time className="note-entry__time" dateTime={note.updatedAt}>
        {relativeTimeLabel(note.updatedAt, now)}
      </time>
    </button>
  );
});

export const NoteCardEntry = memo(function NoteCardEntry({ note, active, hidden, accent, now, onOpen, onMenu }: NoteEntryProps) {
  const drag = useDraggable({ id: listNoteDragId(note.id) });
  const picture = useCardPicture(note, hidden);
  return (
    <button
      ref={drag.setNodeRef}
      type="button"
      className={`note-card${active ? ' note-card--active' : ''}${drag.isDragging ? ' note-card--dragging' : ''}`}
      style={active ? { boxShadow: `0 0 0 2px ${accent}` } : undefined}
      aria-current={active ? 'true' : undefined}
      onClick={() => onOpen(note)}
      onContextMenu={(event) => onMenu(event, note)}
      {...drag.listeners}
    >
      <span className="note-card__picture" aria-hidden="true">
        {picture ? (
          <img src={picture} alt="" className="note-card__image" draggable={false} />
        ) : (
          <span className="note-card__gradient" style={{ background: cardGradient(note.title) }} />
        )}
        <span className="note-card__badges">
          {note.isPinned && <span className="note-card__star">★</span>}
          {hidden && <LockClosedIcon size={13} />}
        </span>
      </span>
      <span className="note-card__text">
        <span className="note-card__title">{note.title || 'Untitled'}</span>
        <span className={`note-card__preview${hidden ? ' note-card__preview--locked' : ''}`}>{previewText(note, hidden)}</span>
        <time className="note-card__time" dateTime={note.updatedAt}>
          {relativeTimeLabel(note.updatedAt, now)}
        </time>
      </span>
      {note.isPinned && <span className="visually-hidden">Pinned</span>}
      {hidden && <span className="visually-hidden">Locked</span>}
    </button>
  );
});
