import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useDismissLayer } from '../../shell/useDismissLayer';
import { useUIStore } from '../../state/uiStore';
import { VaultSwitcher } from '../../storage/vaults/VaultSwitcher';
import { SearchField } from '../search/SearchField';
import { SearchResultsList } from '../search/SearchResultsList';
import { useNoteSearch } from '../search/useNoteSearch';
import { APP_VERSION } from './appVersion';
import { FolderTree } from './FolderTree';
import type { NoteMenuOptions } from './noteMenuOptions';
import { SidebarFooter, SidebarHeader } from './SidebarParts';
import { SidebarRail } from './SidebarRail';
import { SearchIcon } from './sidebarIcons';
import { useWideLayout } from './useWideLayout';
import './sidebar.css';

export interface SidebarProps {
  /** Whether the vault's PIN was entered; until then locked notes and folders are hidden. Default false. */
  vaultUnlocked?: boolean;
  /** Opens today's daily note; the "Daily note" buttons show only when given. */
  onDailyNote?: () => void;
  /** Signs out of the web service; the "Sign out" button shows only when given. */
  onSignOut?: () => void;
  /** The sync status indicator of the footer. */
  syncStatus?: ReactNode;
  /** Its compact form, at the bottom of the collapsed rail. */
  syncStatusCompact?: ReactNode;
  /** Replaces the tree's built-in "Trash" entry (which toggles the UI store's `trashViewOpen`). */
  trashEntry?: ReactNode;
  /** Replaces the vault switcher. */
  vaultSwitcher?: ReactNode;
  /** Lent to the note context menu (template saving, split view). */
  noteMenu?: NoteMenuOptions;
  /** Shown as "v<version>" in the footer. Default: this build's version. */
  version?: string;
}

/**
 * The left column: header, search, vault switcher, folder tree (or search results) and footer.
 * Wide windows: 280 pixels when `sidebarOpen`, else the 44-pixel rail. Narrow windows: a drawer
 * over the content with a backdrop; Escape and the backdrop close it.
 */
export function Sidebar({
  vaultUnlocked = false,
  onDailyNote,
  onSignOut,
  syncStatus,
  syncStatusCompact,
  trashEntry,
  vaultSwitcher,
  noteMenu,
  version = APP_VERSION,
}: SidebarProps) {
  const wide = useWideLayout();
  const open = useUIStore((s) => s.sidebarOpen);
  const search = useNoteSearch();
  const [searchActive, setSearchActive] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const drawerRef = useRef<HTMLElement>(null);
  const focusTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const close = () => useUIStore.getState().setSidebarOpen(false);

  useDismissLayer({ active: !wide && open, outsidePress: false, refs: [drawerRef], onDismiss: close });
  useEffect(() => () => clearTimeout(focusTimer.current), []);

  const activateSearch = (focusAfterMs: number) => {
    setSearchActive(true);
    search.setQuery('');
    clearTimeout(focusTimer.current);
    focusTimer.current = setTimeout(() => inputRef.current?.focus(), focusAfterMs);
  };
  const closeSearch = () => {
    setSearchActive(false);
    search.setQuery('');
  };

  const showResults = searchActive && search.hasQuery;

  const expanded = (
    <div className="sidebar__panel">
      <SidebarHeader onDailyNote={onDailyNote} />
      <div className="sidebar__search">
        {searchActive ? (
          <SearchField value={search.query} onChange={search.setQuery} onClose={closeSearch} isSearching={search.isSearching} inputRef={inputRef} />
        ) : (
          <button type="button" className="sidebar__search-button" onClick={() => activateSearch(50)}>
            <SearchIcon size={15} />
            <span>Search notes...</span>
          </button>
        )}
      </div>
      <div className="sidebar__vault">{vaultSwitcher ?? <VaultSwitcher />}</div>
      <div className="sidebar__body">
        {showResults && (
          <SearchResultsList results={search.results} query={search.query} isSearching={search.isSearching} vaultUnlocked={vaultUnlocked} />
        )}
        {/* Kept while results show: its rows, folds and scroll position survive a search. */}
        <FolderTree vaultUnlocked={vaultUnlocked} trashEntry={trashEntry} noteMenu={noteMenu} hidden={showResults} />
      </div>
      <SidebarFooter onSignOut={onSignOut} syncStatus={syncStatus} version={version} />
    </div>
  );

  // One shape in both layouts, so that a change of layout keeps what is open inside the panel
  // (the Add Vault dialog, folds in the tree) instead of building it anew.
  const collapsed = wide && !open;
  const className = wide ? `sidebar sidebar--column${open ? '' : ' sidebar--collapsed'}` : `sidebar sidebar--drawer${open ? ' sidebar--open' : ''}`;
  return (
    <>
      {!wide && <div className={`drawer-backdrop${open ? ' drawer-backdrop--open' : ''}`} aria-hidden="true" onClick={close} />}
      <aside ref={drawerRef} className={className} aria-label="Sidebar" inert={!wide && !open}>
        {collapsed ? (
          <SidebarRail
            onExpand={() => useUIStore.getState().setSidebarOpen(true)}
            onSearch={() => {
              useUIStore.getState().setSidebarOpen(true);
              activateSearch(100);
            }}
            onDailyNote={onDailyNote}
            syncStatusCompact={syncStatusCompact}
          />
        ) : (
          expanded
        )}
      </aside>
    </>
  );
}
