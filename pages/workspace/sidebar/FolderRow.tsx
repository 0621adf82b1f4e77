import { useDndContext, useDraggable, useDroppable } from '@dnd-kit/core';
import { memo, useEffect, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import { ChevronRightIcon } from '../../shell/icons';
import type { Folder } from '../../storage/format/types';
import { LockClosedIcon, TrashIcon } from '../../storage/vaults/vaultIcons';
import { folderDragId } from './dropRules';
import { FolderFilledIcon } from './sidebarIcons';
import type { TreeRow } from './treeRows';

type FolderTreeRow = Extract<TreeRow, { kind: 'folder' }>;

export interface FolderRowProps {
  row: FolderTreeRow;
  selected: boolean;
  /** The name field's text while the folder is being renamed, else null. */
  draft: string | null;
  onSelect: (folder: Folder) => void;
  onToggle: (folder: Folder) => void;
  onStartRename: (folder: Folder) => void;
  onDraftChange: (text: string) => void;
  /** Enter or leaving the field. */
  onCommitRename: () => void;
  onCancelRename: () => void;
  onDelete: (folder: Folder) => void;
  onMenu: (event: MouseEvent, folder: Folder) => void;
}

/**
 * A folder of the tree: chevron, icon, name, lock, note count and (on hover) delete. A drop
 * target for notes and for its sibling folders, and draggable among those siblings.
 */
export const FolderRow = memo(function FolderRow(props: FolderRowProps) {
  const { row, selected, draft } = props;
  const { folder } = row;
  const id = folderDragId(folder.path);
  const drag = useDraggable({ id });
  const drop = useDroppable({ id });
  const { active } = useDndContext();
  const inputRef = useRef<HTMLInputElement>(null);
  const renaming = draft !== null;
  const color = `var(--color-folder-${row.color})`;

  useEffect(() => {
    if (renaming) inputRef.current?.select();
  }, [renaming]);

  const setRef = (element: HTMLElement | null) => {
    drag.setNodeRef(element);
    drop.setNodeRef(element);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === 'ArrowRight' && !row.open) props.onToggle(folder);
    else if (event.key === 'ArrowLeft' && row.open) props.onToggle(folder);
    else if (event.key === 'F2') props.onStartRename(folder);
    else return;
    event.preventDefault();
  };

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      props.onCommitRename();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      props.onCancelRename();
    }
  };

  const over = drop.isOver && active !== null && active.id !== id;
  return (
    <div
      ref={setRef}
      className={`tree-folder${selected ? ' tree-folder--selected' : ''}${over ? ' tree-folder--over' : ''}${drag.isDragging ? ' tree-folder--dragging' : ''}`}
      style={{ paddingLeft: 16 * row.level + 8, ...(selected ? { borderLeftColor: color } : {}) }}
      onContextMenu={(event) => props.onMenu(event, folder)}
      {...(renaming ? {} : drag.listeners)}
    >
      <button
        type="button"
        tabIndex={-1}
        className="tree-folder__chevron"
        aria-label={row.open ? `Fold ${folder.name}` : `Unfold ${folder.name}`}
        onClick={() => props.onToggle(folder)}
      >
        <ChevronRightIcon size={12} className={row.open ? 'tree-chevron tree-chevron--open' : 'tree-chevron'} />
      </button>
      {renaming ? (
        <span className="tree-folder__main">
          <FolderIcon folder={folder} color={color} />
          <input
            ref={inputRef}
            className="tree-folder__field"
            aria-label="Folder name"
            value={draft}
            onChange={(event) => props.onDraftChange(event.target.value)}
            onKeyDown={onFieldKey}
            onBlur={props.onCommitRename}
            onPointerDown={(event) => event.stopPropagation()}
          />
        </span>
      ) : (
        <button
          type="button"
          className="tree-folder__main"
          aria-expanded={row.open}
          aria-current={selected ? 'true' : undefined}
          title={folder.name}
          onClick={() => props.onSelect(folder)}
          onDoubleClick={() => props.onStartRename(folder)}
          onKeyDown={onKeyDown}
        >
          <FolderIcon folder={folder} color={color} />
          <span className="tree-folder__name">{folder.name}</span>
          {row.hidden && <LockClosedIcon size={12} className="tree-folder__lock" aria-label="Locked" />}
          {row.noteCount > 0 && <span className="tree-folder__count">{row.noteCount}</span>}
        </button>
      )}
      <button
        type="button"
        tabIndex={-1}
        className="tree-folder__delete"
        aria-label={`Delete ${folder.name}`}
        title="Delete folder"
        onClick={() => props.onDelete(folder)}
        onPointerDown={(event) => event.stopPropagation()}
      >
        <TrashIcon size={13} />
      </button>
    </div>
  );
});

function FolderIcon({ folder, color }: { folder: Folder; color: string }) {
  return (
    <span className="tree-folder__icon" style={{ color }} aria-hidden="true">
      {folder.icon ?? <FolderFilledIcon size={16} />}
    </span>
  );
}
