import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useDismissLayer } from '../../shell/useDismissLayer';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from '../notes/noteStore';
import { SearchField } from '../search/SearchField';
import { SearchResultsList } from '../search/SearchResultsList';
import { useNoteSearch } from '../search/useNoteSearch';
import { createNoteInSelectedFolder } from './noteCreation';
import { NoteListBody } from './NoteListBody';
import { NoteListHeader } from './NoteListHeader';
import type { NoteMenuOptions } from './noteMenuOptions';
import { PanelLeftIcon } from './sidebarIcons';
import { listedNotes } from './sortNotes';
import { useWideLayout } from './useWideLayout';
import './noteList.css';

export interface NoteListProps {
  /** Whether the vault's PIN was entered; until then locked notes read "Locked". Default false. */
  vaultUnlocked?: boolean;
  /** Opens the template picker for the folder (null: the root); the menu entry shows only when given. */
  onFromTemplate?: (folderPath: string | null) => void;
  /** Shown in the list's place while the UI store's `trashViewOpen` is set. */
  trashView?: ReactNode;
  /** Lent to the note context menu (template saving, split view). */
  noteMenu?: NoteMenuOptions;
}

/**
 * The notes of the selected folder, with its header, its search and the list or grid. Wide
 * windows: a 300-pixel column while `noteListPanelOpen`, else a 36-pixel rail. Narrow windows: a
 * drawer over the content with a backdrop; Escape and the backdrop close it.
 */
export function NoteList({ vaultUnlocked = false, onFromTemplate, trashView, noteMenu }: NoteListProps) {
  const wide = useWideLayout();
  const open = useUIStore((s) => s.noteListPanelOpen);
  const trashOpen = useUIStore((s) => s.trashViewOpen);
  const selected = useUIStore((s) => s.selectedFolderId);
  const sortOrder = useUIStore((s) => s.noteSortOrder);
  const notes = useNoteStore((s) => s.notes);
  const folders = useWorkspaceStore((s) => s.folders);
  const search = useNoteSearch();
  const [searchActive, setSearchActive] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const drawerRef = useRef<HTMLElement>(null);
  const focusTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const close = () => useUIStore.getState().setNoteListPanelOpen(false);

  useDismissLayer({ active: !wide && open, outsidePress: false, refs: [drawerRef], onDismiss: close });
  useEffect(() => () => clearTimeout(focusTimer.current), []);

  // The list reads the notes again each time it is shown.
  useEffect(() => {
    if (!open) return;
    useNoteStore
      .getState()
      .loadNotes()
      .catch((error) => console.error('Failed to load notes:', error));
  }, [open]);

  const listed = useMemo(() => listedNotes(notes, selected, sortOrder), [notes, selected, sortOrder]);
  const title = selected === null ? 'All Notes' : (folders.find((f) => f.path === selected)?.name ?? 'Folder');

  const startSearch = () => {
    setSearchActive(true);
    search.setQuery('');
    clearTimeout(focusTimer.current);
    focusTimer.current = setTimeout(() => inputRef.current?.focus(), 50);
  };
  const closeSearch = () => {
    setSearchActive(false);
    search.setQuery('');
  };
  const create = () => void createNoteInSelectedFolder();

  let content: ReactNode;
  if (trashOpen && trashView) {
    content = trashView;
  } else {
    content = (
      <>
        {searchActive ? (
          <div className="notes-panel__header notes-panel__header--search">
            <SearchField value={search.query} onChange={search.setQuery} onClose={closeSearch} isSearching={search.isSearching} inputRef={inputRef} />
          </div>
        ) : (
          <NoteListHeader
            title={title}
            count={listed.length}
            wide={wide}
            onCreate={create}
            onSearch={startSearch}
            onFromTemplate={onFromTemplate && (() => onFromTemplate(useUIStore.getState().selectedFolderId))}
          />
        )}
        {searchActive && search.hasQuery ? (
          <SearchResultsList results={search.results} query={search.query} isSearching={search.isSearching} vaultUnlocked={vaultUnlocked} />
        ) : (
          <NoteListBody notes={listed} vaultUnlocked={vaultUnlocked} noteMenu={noteMenu} onCreate={create} />
        )}
      </>
    );
  }

  // One shape in both layouts: a change of layout keeps the list, its scroll position included.
  const rail = wide && !open;
  const className = wide ? 'notes-panel notes-panel--column' : `notes-panel notes-panel--drawer${open ? ' notes-panel--open' : ''}`;
  return (
    <>
      {!wide && <div className={`drawer-backdrop drawer-backdrop--notes${open ? ' drawer-backdrop--open' : ''}`} aria-hidden="true" onClick={close} />}
      {rail ? (
        <button
          type="button"
          className="notes-rail"
          aria-label="Expand note list"
          title="Expand note list (Cmd+Shift+/)"
          onClick={() => useUIStore.getState().setNoteListPanelOpen(true)}
        >
          <PanelLeftIcon size={16} />
        </button>
      ) : (
        <section ref={drawerRef} className={className} aria-label="Notes" inert={!wide && !open}>
          {content}
        </section>
      )}
    </>
  );
}
