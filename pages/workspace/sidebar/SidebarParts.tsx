// The header and the footer of the expanded sidebar.
import type { ReactNode } from 'react';
import { Wordmark } from '../../shell/Logo';
import { useUIStore } from '../../state/uiStore';
import { CalendarIcon } from '../../shell/icons';
import { createNoteInSelectedFolder } from './noteCreation';
import { SettingsLink } from './SettingsLink';
import { ChevronsLeftIcon, NewNoteIcon, SettingsIcon, SignOutIcon } from './sidebarIcons';

export function SidebarHeader({ onDailyNote }: { onDailyNote?: () => void }) {
  return (
    <header className="sidebar__header">
      <Wordmark size={22} />
      <span className="sidebar__header-actions">
        <button type="button" className="icon-btn" aria-label="New note" title="New note" onClick={() => void createNoteInSelectedFolder()}>
          <NewNoteIcon size={16} />
        </button>
        {onDailyNote && (
          <button type="button" className="icon-btn" aria-label="Daily note" title="Daily note (Cmd+D)" onClick={onDailyNote}>
            <CalendarIcon size={16} />
          </button>
        )}
        <button
          type="button"
          className="icon-btn"
          aria-label="Collapse sidebar"
          title="Collapse (Cmd+/)"
          onClick={() => useUIStore.getState().setSidebarOpen(false)}
        >
          <ChevronsLeftIcon size={16} />
        </button>
      </span>
    </header>
  );
}

export function SidebarFooter({ onSignOut, syncStatus, version }: { onSignOut?: () => void; syncStatus?: ReactNode; version: string }) {
  return (
    <footer className="sidebar__footer">
      <SettingsLink className="sidebar__footer-link">
        <SettingsIcon size={15} />
        <span>Settings</span>
      </SettingsLink>
      {onSignOut && (
        <button type="button" className="sidebar__footer-link" onClick={onSignOut}>
          <SignOutIcon size={15} />
          <span>Sign out</span>
        </button>
      )}
      <span className="sidebar__footer-end">
        {syncStatus}
        <span className="sidebar__version">v{version}</span>
      </span>
    </footer>
  );
}
