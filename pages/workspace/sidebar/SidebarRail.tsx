import type { MouseEvent, ReactNode } from 'react';
import { CalendarIcon } from '../../shell/icons';
import { createNoteInSelectedFolder } from './noteCreation';
import { SettingsLink } from './SettingsLink';
import { FolderFilledIcon, NewNoteIcon, SearchIcon, SettingsIcon } from './sidebarIcons';

export interface SidebarRailProps {
  onExpand: () => void;
  /** Expands the sidebar and activates its search. */
  onSearch: () => void;
  onDailyNote?: () => void;
  syncStatusCompact?: ReactNode;
}

/** The collapsed sidebar of wide windows: a 44-pixel column of buttons; empty space expands it. */
export function SidebarRail({ onExpand, onSearch, onDailyNote, syncStatusCompact }: SidebarRailProps) {
  // Only a click on the rail itself: its buttons do their own thing.
  const onClick = (event: MouseEvent) => {
    if (!(event.target as Element).closest('button, a')) onExpand();
  };
  return (
    <div className="sidebar-rail" title="Expand sidebar" onClick={onClick}>
      <div className="sidebar-rail__group">
        <button type="button" className="sidebar-rail__button" aria-label="Folders" title="Folders (Cmd+/)" onClick={onExpand}>
          <FolderFilledIcon size={18} />
        </button>
        <button type="button" className="sidebar-rail__button" aria-label="Search notes" title="Search notes" onClick={onSearch}>
          <SearchIcon size={18} />
        </button>
        <button type="button" className="sidebar-rail__button" aria-label="New note" title="New note (Cmd+N)" onClick={() => void createNoteInSelectedFolder()}>
          <NewNoteIcon size={18} />
        </button>
        {onDailyNote && (
          <button type="button" className="sidebar-rail__button" aria-label="Daily note" title="Daily note (Cmd+D)" onClick={onDailyNote}>
            <CalendarIcon size={18} />
          </button>
        )}
      </div>
      <div className="sidebar-rail__group">
        <SettingsLink className="sidebar-rail__button" title="Settings">
          <SettingsIcon size={18} />
        </SettingsLink>
        {syncStatusCompact}
      </div>
    </div>
  );
}
