import {
  DndContext,
  DragOverlay,
  PointerSensor,
  pointerWithin,
  useSensor,
  useSensors,
  type Announcements,
  type Modifier,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useToastStore } from '../../state/toastStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../notes/noteStore';
import { decideDrop, parseDragId } from './dropRules';
import { failureReason } from './noteOpening';
import { FolderFilledIcon } from './sidebarIcons';
import { FileTextIcon } from '../../shell/icons';

type Dragged = { kind: 'note' | 'folder'; label: string };

/** What is being dragged, for the preview card and the announcements. */
function describe(id: string): Dragged | null {
  const subject = parseDragId(id);
  if (!subject) return null;
  if (subject.type === 'folder') {
    const folder = useWorkspaceStore.getState().folders.find((f) => f.path === subject.path);
    return { kind: 'folder', label: folder?.name ?? subject.path };
  }
  const note = useNoteStore.getState().notes.find((n) => n.id === subject.noteId);
  return { kind: 'note', label: note?.title || 'Untitled' };
}

function targetName(id: string | number | undefined): string {
  if (id === undefined) return 'nothing';
  const text = String(id);
  if (text === 'all-notes') return 'All Notes';
  if (text === 'unfiled-notes') return 'Unfiled';
  return describe(text)?.label ?? text;
}

const announcements: Announcements = {
  onDragStart: ({ active }) => `Picked up ${describe(String(active.id))?.label ?? 'item'}.`,
  onDragOver: ({ active, over }) => `${describe(String(active.id))?.label ?? 'Item'} is over ${targetName(over?.id)}.`,
  onDragEnd: ({ active, over }) => `${describe(String(active.id))?.label ?? 'Item'} was dropped on ${targetName(over?.id)}.`,
  onDragCancel: ({ active }) => `Dragging ${describe(String(active.id))?.label ?? 'item'} was cancelled.`,
};

/** Keeps the preview card just below and right of the pointer, wherever the drag began. */
const followPointer: Modifier = ({ activatorEvent, draggingNodeRect, transform }) => {
  if (!(activatorEvent instanceof MouseEvent) || !draggingNodeRect) return transform;
  return {
    ...transform,
    x: transform.x + activatorEvent.clientX - draggingNodeRect.left + 8,
    y: transform.y + activatorEvent.clientY - draggingNodeRect.top + 8,
  };
};

/** Runs a drop: reorders sibling folders or moves a note, with its toast. */
export async function applyDrop(activeId: string, overId: string | null): Promise<void> {
  const outcome = decideDrop(activeId, overId, useNoteStore.getState().notes, useWorkspaceStore.getState().folders);
  const toast = useToastStore.getState().addToast;
  if (outcome.kind === 'reorder-folders') {
    try {
      await useWorkspaceStore.getState().reorderFolders(outcome.paths);
    } catch (error) {
      toast(`Could not save the folder order: ${failureReason(error)}`, 'error');
    }
  } else if (outcome.kind === 'move-note') {
    try {
      await useNoteStore.getState().moveNoteToFolder(outcome.noteId, outcome.folderPath);
      toast(outcome.toast, 'success');
    } catch (error) {
      toast(`Could not move the note: ${failureReason(error)}`, 'error');
    }
  }
}

/**
 * Drag and drop of notes and folders between the sidebar and the note list: wrap both columns
 * in it. A drag starts after the pointer moved 8 pixels; a 192-pixel card follows the pointer.
 */
export function WorkspaceDnd({ children }: { children: ReactNode }) {
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));
  const [dragged, setDragged] = useState<Dragged | null>(null);

  const onDragStart = ({ active }: DragStartEvent) => setDragged(describe(String(active.id)));
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setDragged(null);
    void applyDrop(String(active.id), over ? String(over.id) : null);
  };

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={pointerWithin}
      accessibility={{ announcements }}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={() => setDragged(null)}
    >
      {children}
      {createPortal(
        <DragOverlay dropAnimation={null} zIndex={1300} modifiers={[followPointer]}>
          {dragged && (
            <div className="drag-card">
              {dragged.kind === 'folder' ? <FolderFilledIcon size={16} /> : <FileTextIcon size={16} />}
              <span className="drag-card__label">{dragged.label}</span>
            </div>
          )}
        </DragOverlay>,
        document.body,
      )}
    </DndContext>
  );
}
