// The fixed rows of the folder tree: All Notes, Favorites, the Folders header, Unfiled, Trash.
import { useDndContext, useDroppable } from '@dnd-kit/core';
import type { ReactNode } from 'react';
import { ChevronRightIcon } from '../../shell/icons';
import { useUIStore } from '../../state/uiStore';
import { NotesIcon, PlusIcon, TrashIcon } from '../../storage/vaults/vaultIcons';
import { ALL_NOTES_TARGET, UNFILED_TARGET } from './dropRules';
import { InboxIcon, StarIcon } from './sidebarIcons';
import { isWideLayout } from './useWideLayout';

function Chevron({ open }: { open: boolean }) {
  return <ChevronRightIcon size={12} className={open ? 'tree-chevron tree-chevron--open' : 'tree-chevron'} />;
}

/** Tint while something dragged is over a root target. */
function useRootTarget(id: string) {
  const drop = useDroppable({ id });
  const { active } = useDndContext();
  return { ref: drop.setNodeRef, over: drop.isOver && active !== null };
}

export function AllNotesRow({ count, selected, onSelect }: { count: number; selected: boolean; onSelect: () => void }) {
  const target = useRootTarget(ALL_NOTES_TARGET);
  return (
    <button
      ref={target.ref}
      type="button"
      className={`tree-section tree-section--all${selected ? ' tree-section--selected' : ''}${target.over ? ' tree-section--over' : ''}`}
      aria-current={selected ? 'true' : undefined}
      onClick={onSelect}
    >
      <NotesIcon size={16} className="tree-section__icon" />
      <span className="tree-section__label">All Notes</span>
      <span className="tree-section__count">{count}</span>
    </button>
  );
}

export function FavoritesRow({ count, open, onToggle }: { count: number; open: boolean; onToggle: () => void }) {
  return (
    <button type="button" className="tree-section" aria-expanded={open} onClick={onToggle}>
      <Chevron open={open} />
      <StarIcon size={14} className="tree-section__icon tree-section__icon--star" />
      <span className="tree-section__label">Favorites</span>
      <span className="tree-section__count">{count}</span>
    </button>
  );
}

export function FoldersHeader({ onNewFolder }: { onNewFolder: () => void }) {
  return (
    <div className="tree-header">
      <span>Folders</span>
      <button type="button" className="icon-btn icon-btn--small" title="New folder" aria-label="New folder" onClick={onNewFolder}>
        <PlusIcon size={14} />
      </button>
    </div>
  );
}

export function UnfiledRow({ count, open, onToggle }: { count: number; open: boolean; onToggle: () => void }) {
  const target = useRootTarget(UNFILED_TARGET);
  return (
    <button
      ref={target.ref}
      type="button"
      className={`tree-section${target.over ? ' tree-section--over' : ''}`}
      aria-expanded={open}
      onClick={onToggle}
    >
      <Chevron open={open} />
      <InboxIcon size={15} className="tree-section__icon" />
      <span className="tree-section__label">Unfiled</span>
      <span className="tree-section__count">{count}</span>
    </button>
  );
}

export function FolderLockedRow({ level }: { level: number }) {
  return (
    <p className="tree-locked" style={{ paddingLeft: 16 * level + 32 }}>
      Folder locked
    </p>
  );
}

/**
 * The default Trash entry: toggles the trash view, which takes the note list's place. On narrow
 * screens the sidebar drawer closes; the note list drawer stays, since it shows the trash.
 */
export function TrashEntry(): ReactNode {
  const open = useUIStore((s) => s.trashViewOpen);
  const toggle = () => {
    const ui = useUIStore.getState();
    ui.setTrashViewOpen(!open);
    if (!isWideLayout()) ui.setSidebarOpen(false);
  };
  return (
    <button type="button" className={`tree-section${open ? ' tree-section--selected' : ''}`} aria-pressed={open} onClick={toggle}>
      <TrashIcon size={15} className="tree-section__icon" />
      <span className="tree-section__label">Trash</span>
    </button>
  );
}
