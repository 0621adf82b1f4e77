import { memo, useCallback, useEffect, useMemo, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import type { Folder, NoteMeta } from '../../storage/format/types';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import type { Point } from '../notes/ContextMenuFrame';
import { FolderContextMenu } from '../notes/FolderContextMenu';
import { NoteContextMenu } from '../notes/NoteContextMenu';
import { useNoteStore } from '../notes/noteStore';
import { useNow } from '../notes/useNow';
import { createRootFolder, deleteFolderAfterConfirm, renameFolderTo } from './folderActions';
import { FolderRow } from './FolderRow';
import { openListedNote } from './noteOpening';
import type { NoteMenuOptions } from './noteMenuOptions';
import { AllNotesRow, FavoritesRow, FolderLockedRow, FoldersHeader, TrashEntry, UnfiledRow } from './TreeSectionRows';
import { TreeNoteRow } from './TreeNoteRow';
import { buildTreeRows, type TreeRow } from './treeRows';
import { useWindowedList } from './useWindowedList';
import { isWideLayout } from './useWideLayout';
import { rowOffsets } from './windowing';

const ROW_HEIGHT: Record<TreeRow['kind'], number> = {
  'all-notes': 36,
  favorites: 32,
  'folders-header': 40,
  folder: 32,
  'folder-locked': 26,
  unfiled: 32,
  note: 28,
  trash: 40,
};

export interface FolderTreeProps {
  vaultUnlocked: boolean;
  /** Replaces the built-in Trash entry. */
  trashEntry?: ReactNode;
  noteMenu?: NoteMenuOptions;
  /** Hidden while search results take its place. */
  hidden?: boolean;
}

/** All Notes, Favorites, the folders with their notes, Unfiled and Trash, drawn in a window. */
export const FolderTree = memo(function FolderTree({ vaultUnlocked, trashEntry, noteMenu, hidden = false }: FolderTreeProps) {
  const notes = useNoteStore((s) => s.notes);
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const folders = useWorkspaceStore((s) => s.folders);
  const selected = useUIStore((s) => s.selectedFolderId);
  const sortOrder = useUIStore((s) => s.noteSortOrder);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [favoritesOpen, setFavoritesOpen] = useState(false);
  const [unfiledOpen, setUnfiledOpen] = useState(true);
  const [renaming, setRenaming] = useState<{ folder: Folder; draft: string } | null>(null);
  const [noteMenuAt, setNoteMenuAt] = useState<{ note: NoteMeta; at: Point } | null>(null);
  const [folderMenuAt, setFolderMenuAt] = useState<{ folder: Folder; at: Point } | null>(null);
  const now = useNow();

  // The tree reads the folder list again each time it is shown.
  useEffect(() => {
    useWorkspaceStore
      .getState()
      .loadFolders()
      .catch((error) => console.error('Failed to load folders:', error));
  }, []);

  const rows = useMemo(
    () => buildTreeRows({ notes, folders, sortOrder, collapsed, favoritesOpen, unfiledOpen, vaultUnlocked }),
    [notes, folders, sortOrder, collapsed, favoritesOpen, unfiledOpen, vaultUnlocked],
  );
  const offsets = useMemo(() => rowOffsets(rows.map((row) => ROW_HEIGHT[row.kind])), [rows]);
  const list = useWindowedList<HTMLDivElement>(offsets, 8);

  // Handlers keep their identity, so that rows already on screen are not drawn again while
  // scrolling; they read the latest state through this ref.
  const latest = useRef({ collapsed, renaming, vaultUnlocked });
  latest.current = { collapsed, renaming, vaultUnlocked };

  const setFolded = useCallback(
    (path: string, folded: boolean) =>
      setCollapsed((current) => {
        if (current.has(path) === folded) return current;
        const next = new Set(current);
        if (folded) next.add(path);
        else next.delete(path);
        return next;
      }),
    [],
  );

  const selectFolder = useCallback(
    (folder: Folder) => {
      const ui = useUIStore.getState();
      ui.setSelectedFolderId(folder.path);
      ui.setTrashViewOpen(false);
      void useNoteStore.getState().setActiveNote(null);
      setFolded(folder.path, false);
    },
    [setFolded],
  );

  const toggleFolder = useCallback(
    (folder: Folder) => {
      setFolded(folder.path, !latest.current.collapsed.has(folder.path));
      const ui = useUIStore.getState();
      ui.setSelectedFolderId(folder.path);
      ui.setTrashViewOpen(false);
    },
    [setFolded],
  );

  const selectAllNotes = useCallback(() => {
    const ui = useUIStore.getState();
    ui.setSelectedFolderId(null);
    ui.setTrashViewOpen(false);
    if (!isWideLayout()) ui.closeMobilePanels();
  }, []);

  const startRename = useCallback((folder: Folder) => setRenaming({ folder, draft: folder.name }), []);
  const changeDraft = useCallback((draft: string) => setRenaming((current) => (current ? { ...current, draft } : current)), []);
  const cancelRename = useCallback(() => setRenaming(null), []);
  const commitRename = useCallback(() => {
    const current = latest.current.renaming;
    if (!current) return;
    setRenaming(null);
    void renameFolderTo(current.folder.path, current.folder.name, current.draft);
  }, []);
  const deleteFolder = useCallback((folder: Folder) => void deleteFolderAfterConfirm(folder.path, folder.name), []);
  const openFolderMenu = useCallback((event: MouseEvent, folder: Folder) => {
    event.preventDefault();
    setFolderMenuAt({ folder, at: { x: event.clientX, y: event.clientY } });
  }, []);
  const openNoteMenu = useCallback((event: MouseEvent, note: NoteMeta) => {
    event.preventDefault();
    setNoteMenuAt({ note, at: { x: event.clientX, y: event.clientY } });
  }, []);
  const openTreeNote = useCallback((note: NoteMeta) => openListedNote(note, latest.current.vaultUnlocked), []);

  const drawRow = (row: TreeRow): ReactNode => {
    switch (row.kind) {
      case 'all-notes':
        return <AllNotesRow count={row.count} selected={selected === null} onSelect={selectAllNotes} />;
      case 'favorites':
        return <FavoritesRow count={row.count} open={row.open} onToggle={() => setFavoritesOpen(!row.open)} />;
      case 'folders-header':
        return <FoldersHeader onNewFolder={() => void createRootFolder()} />;
      case 'folder':
        return (
          <FolderRow
            row={row}
            selected={selected === row.folder.path}
            draft={renaming?.folder.path === row.folder.path ? renaming.draft : null}
            onSelect={selectFolder}
            onToggle={toggleFolder}
            onStartRename={startRename}
            onDraftChange={changeDraft}
            onCommitRename={commitRename}
            onCancelRename={cancelRename}
            onDelete={deleteFolder}
            onMenu={openFolderMenu}
          />
        );
      case 'folder-locked':
        return <FolderLockedRow level={row.level} />;
      case 'unfiled':
        return <UnfiledRow count={row.count} open={row.open} onToggle={() => setUnfiledOpen(!row.open)} />;
      case 'note':
        return (
          <TreeNoteRow
            row={row}
            active={row.note.id === activeNoteId}
            now={now}
            onOpen={openTreeNote}
            onMenu={openNoteMenu}
          />
        );
      case 'trash':
        return trashEntry ?? <TrashEntry />;
    }
  };

  const drawn: ReactNode[] = [];
  for (let i = list.range.start; i < list.range.end; i++) {
    const row = rows[i];
    drawn.push(
      <div key={row.key} className="tree-slot" style={{ top: offsets[i], height: ROW_HEIGHT[row.kind] }}>
        {drawRow(row)}
      </div>,
    );
  }

  return (
    <nav className="folder-tree" aria-label="Folders" ref={list.ref} hidden={hidden}>
      <div className="folder-tree__inner" style={{ height: list.totalHeight }}>
        {drawn}
      </div>
      {noteMenuAt && <NoteContextMenu note={noteMenuAt.note} at={noteMenuAt.at} onClose={() => setNoteMenuAt(null)} {...noteMenu} />}
      {folderMenuAt && <FolderContextMenu folder={folderMenuAt.folder} at={folderMenuAt.at} onClose={() => setFolderMenuAt(null)} />}
    </nav>
  );
});
