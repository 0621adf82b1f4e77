import { useState, type MouseEvent } from 'react';
import type { Folder } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { FolderOutlineIcon, NotesIcon, PlusIcon } from '../../storage/vaults/vaultIcons';
import type { Point } from './ContextMenuFrame';
import { FolderContextMenu } from './FolderContextMenu';
import { folderColor, folderTreeRows, uniqueFolderName } from './folderTree';
import { useNoteStore } from './noteStore';

/** "All Notes" and the folder tree of the sidebar. */
export function FolderNav() {
  const folders = useWorkspaceStore((s) => s.folders);
  const notes = useNoteStore((s) => s.notes);
  const selected = useUIStore((s) => s.selectedFolderId);
  const [menu, setMenu] = useState<{ folder: Folder; at: Point } | null>(null);
  const rows = folderTreeRows(folders);
  const counts = new Map<string, number>();
  for (const note of notes) if (note.folderPath) counts.set(note.folderPath, (counts.get(note.folderPath) ?? 0) + 1);

  const select = (path: string | null) => useUIStore.getState().setSelectedFolderId(path);

  const newFolder = async () => {
    const { folders: list, createFolder } = useWorkspaceStore.getState();
    try {
      const made = await createFolder(uniqueFolderName('New Folder', list));
      select(made.path);
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
      useToastStore.getState().addToast(`Could not create the folder: ${reason}`, 'error');
    }
  };

  const openMenu = (event: MouseEvent, folder: Folder) => {
    event.preventDefault();
    setMenu({ folder, at: { x: event.clientX, y: event.clientY } });
  };

  return (
    <nav className="folder-nav" aria-label="Folders">
      <button type="button" className={`folder-nav__row${selected === null ? ' folder-nav__row--selected' : ''}`} onClick={() => select(null)}>
        <span className="folder-nav__icon" aria-hidden="true">
          <NotesIcon size={15} />
        </span>
        <span className="folder-nav__name">All Notes</span>
        <span className="folder-nav__count">{notes.length}</span>
      </button>
      <div className="folder-nav__header">
        <span>Folders</span>
        <button type="button" className="icon-btn icon-btn--small" title="New folder" aria-label="New folder" onClick={() => void newFolder()}>
          <PlusIcon size={14} />
        </button>
      </div>
      {rows.length === 0 && <p className="folder-nav__empty">No folders yet</p>}
      {rows.map(({ folder, level }) => {
        const color = folderColor(folder, folders.indexOf(folder));
        const isSelected = selected === folder.path;
        return (
          <button
            key={folder.path}
            type="button"
            className={`folder-nav__row${isSelected ? ' folder-nav__row--selected' : ''}`}
            style={{ paddingLeft: 8 + 16 * level, ...(isSelected ? { borderLeftColor: `var(--color-folder-${color})` } : {}) }}
            onClick={() => select(folder.path)}
            onContextMenu={(event) => openMenu(event, folder)}
          >
            <span className="folder-nav__icon" style={{ color: `var(--color-folder-${color})` }} aria-hidden="true">
              {folder.icon ?? <FolderOutlineIcon size={15} />}
            </span>
            <span className="folder-nav__name">{folder.name}</span>
            {(counts.get(folder.path) ?? 0) > 0 && <span className="folder-nav__count">{counts.get(folder.path)}</span>}
          </button>
        );
      })}
      {menu && <FolderContextMenu folder={menu.folder} at={menu.at} onClose={() => setMenu(null)} />}
    </nav>
  );
}
