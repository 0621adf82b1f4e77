import { useDraggable } from '@dnd-kit/core';
import { memo, type MouseEvent } from 'react';
import type { NoteMeta } from '../../storage/format/types';
import { LockClosedIcon } from '../../storage/vaults/vaultIcons';
import { relativeTimeLabel } from '../notes/relativeTime';
import { favoriteNoteDragId, treeNoteDragId } from './dropRules';
import type { TreeRow } from './treeRows';

type NoteRow = Extract<TreeRow, { kind: 'note' }>;

export interface TreeNoteRowProps {
  row: NoteRow;
  active: boolean;
  now: Date;
  onOpen: (note: NoteMeta) => void;
  onMenu: (event: MouseEvent, note: NoteMeta) => void;
}

/** A note in the folder tree: marker, title, time; tags for notes inside folders. Draggable. */
export const TreeNoteRow = memo(function TreeNoteRow({ row, active, now, onOpen, onMenu }: TreeNoteRowProps) {
  const { note } = row;
  const drag = useDraggable({ id: row.section === 'favorites' ? favoriteNoteDragId(note.id) : treeNoteDragId(note.id) });
  const title = note.title || 'Untitled';

  let marker;
  if (row.locked) marker = <LockClosedIcon size={12} className="tree-note__lock" aria-label="Locked" />;
  else if (row.section === 'favorites') marker = row.dot ? <span className="tree-note__dot" style={{ background: `var(--color-folder-${row.dot})` }} /> : <span className="tree-note__dot tree-note__dot--none" />;
  else marker = <span className="tree-note__dot tree-note__dot--neutral" />;

  return (
    <button
      ref={drag.setNodeRef}
      type="button"
      className={`tree-note${active ? ' tree-note--active' : ''}${drag.isDragging ? ' tree-note--dragging' : ''}`}
      style={{ paddingLeft: row.indent }}
      aria-current={active ? 'true' : undefined}
      title={title}
      onClick={() => onOpen(note)}
      onContextMenu={(event) => onMenu(event, note)}
      {...drag.listeners}
    >
      <span className="tree-note__marker" aria-hidden={row.locked ? undefined : true}>
        {marker}
      </span>
      <span className="tree-note__title">{title}</span>
      {row.tags.map((tag) => (
        <span key={tag} className="tree-note__tag">
          {tag}
        </span>
      ))}
      <time className="tree-note__time" dateTime={note.updatedAt}>
        {relativeTimeLabel(note.updatedAt, now)}
      </time>
    </button>
  );
});
