// The trash in the note list's place: deleted notes with Restore and Delete, and "Empty".
import { useEffect, useState, type MouseEvent } from 'react';
import { ArrowLeftIcon, FileTextIcon } from '../../shell/icons';
import { Menu } from '../../shell/Menu';
import type { TrashItem } from '../../storage/format';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../notes/noteStore';
import { relativeTimeLabel } from '../notes/relativeTime';
import { useTrashStore } from './trashStore';
import './trash.css';

const deleteLabel = (item: TrashItem) => (item.source === 'git' ? 'Remove from Trash' : 'Delete permanently');
const titleOf = (item: TrashItem) => item.filename.replace(/\.md$/i, '');

async function restore(item: TrashItem): Promise<void> {
  try {
    await useTrashStore.getState().restoreItem(item);
  } catch {
    return; // already written to the console; nothing changes on screen
  }
  await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]).catch(() => undefined);
}

function remove(item: TrashItem): void {
  useTrashStore.getState().deleteItem(item).catch(() => undefined);
}

export function TrashView() {
  const items = useTrashStore((s) => s.items);
  const isLoading = useTrashStore((s) => s.isLoading);
  const [confirming, setConfirming] = useState(false);
  const [menu, setMenu] = useState<{ item: TrashItem; x: number; y: number } | null>(null);

  useEffect(() => {
    void useTrashStore.getState().loadTrash();
  }, []);

  const empty = () => {
    if (!confirming) {
      setConfirming(true);
      return;
    }
    setConfirming(false);
    useTrashStore.getState().emptyTrash().catch(() => undefined);
  };
  const openMenu = (event: MouseEvent, item: TrashItem) => {
    event.preventDefault();
    setMenu({ item, x: event.clientX, y: event.clientY });
  };

  return (
    <section className="trash-view" aria-label="Trash">
      <header className="notes-panel__header trash-view__header">
        <button type="button" className="icon-btn" aria-label="Back" title="Back" onClick={() => useUIStore.getState().setTrashViewOpen(false)}>
          <ArrowLeftIcon size={16} />
        </button>
        <h2 className="notes-panel__title">Trash</h2>
        <span className="notes-panel__chip" aria-label={`${items.length} items`}>
          {items.length}
        </span>
        {items.length > 0 && (
          <button type="button" className={`trash-view__empty${confirming ? ' trash-view__empty--confirm' : ''}`} onClick={empty}>
            {confirming ? 'Confirm' : 'Empty'}
          </button>
        )}
      </header>
      {isLoading ? (
        <p className="trash-view__message">Loading trash...</p>
      ) : items.length === 0 ? (
        <p className="trash-view__message">Trash is empty</p>
      ) : (
        <ul className="trash-view__list">
          {items.map((item) => (
            <li key={`${item.source}:${item.id}`} className="trash-row" onContextMenu={(e) => openMenu(e, item)}>
              <FileTextIcon size={15} className="trash-row__icon" />
              <div className="trash-row__text">
                <span className="trash-row__title">{titleOf(item)}</span>
                <span className="trash-row__path">{item.originalPath}</span>
                {item.deletedAt && <span className="trash-row__time">{relativeTimeLabel(item.deletedAt)}</span>}
              </div>
              <span className="trash-row__actions">
                <button type="button" className="trash-row__btn" title="Restore" aria-label={`Restore ${titleOf(item)}`} onClick={() => void restore(item)}>
                  Restore
                </button>
                <button
                  type="button"
                  className="trash-row__btn trash-row__btn--danger"
                  title={deleteLabel(item)}
                  aria-label={`${deleteLabel(item)}: ${titleOf(item)}`}
                  onClick={() => remove(item)}
                >
                  Delete
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}
      <Menu
        open={menu !== null}
        anchor={menu ? { x: menu.x, y: menu.y } : { x: 0, y: 0 }}
        onClose={() => setMenu(null)}
        label="Trash item"
        items={
          menu
            ? [
                { label: 'Restore', onSelect: () => void restore(menu.item) },
                { label: deleteLabel(menu.item), danger: true, onSelect: () => remove(menu.item) },
              ]
            : []
        }
      />
    </section>
  );
}
