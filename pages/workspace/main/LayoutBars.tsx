import type { ComponentType } from 'react';
import type { IconProps } from '../../shell/icons';
import { useUIStore } from '../../state/uiStore';
import { FolderOutlineIcon, NotesIcon, PlusIcon } from '../../storage/vaults/vaultIcons';
import { SearchIcon } from '../sidebar/sidebarIcons';
import { newNote, openQuickSearch, toggleNoteList, toggleSidebar } from './mainCommands';

interface BarButton {
  label: string;
  title: string;
  Icon: ComponentType<IconProps>;
  run: () => void;
  /** Highlighted: pressed for a toggle, accent for "New". */
  state: 'on' | 'off' | 'accent' | 'plain';
}

function useBarButtons(): BarButton[] {
  const sidebarOpen = useUIStore((s) => s.sidebarOpen);
  const notesOpen = useUIStore((s) => s.noteListPanelOpen);
  return [
    { label: 'Folders', title: 'Folders (Cmd+/)', Icon: FolderOutlineIcon, run: toggleSidebar, state: sidebarOpen ? 'on' : 'off' },
    { label: 'Notes', title: 'Notes (Cmd+Shift+/)', Icon: NotesIcon, run: toggleNoteList, state: notesOpen ? 'on' : 'off' },
    { label: 'Search', title: 'Search (Cmd+K)', Icon: SearchIcon, run: openQuickSearch, state: 'plain' },
    { label: 'New', title: 'New note (Cmd+N)', Icon: PlusIcon, run: newNote, state: 'accent' },
  ];
}

function BarButtons({ className }: { className: string }) {
  return (
    <>
      {useBarButtons().map(({ label, title, Icon, run, state }) => (
        <button
          key={label}
          type="button"
          className={`${className}${state === 'on' || state === 'accent' ? ` ${className}--${state === 'on' ? 'active' : 'accent'}` : ''}`}
          title={title}
          aria-pressed={state === 'on' || state === 'off' ? state === 'on' : undefined}
          onClick={run}
        >
          <Icon size={20} />
          <span className={`${className}-label`}>{label}</span>
        </button>
      ))}
    </>
  );
}

/** Screens narrower than 640 pixels: four buttons fixed along the lower edge, icon over label. */
export function BottomBar() {
  return (
    <nav className="bottom-bar" aria-label="Bottom navigation">
      <BarButtons className="bottom-bar__button" />
    </nav>
  );
}

/**
 * Screens from 640 up to 1024 pixels, where the sidebar and the note list are drawers and no
 * rail is shown: the same four buttons in a slim row above the editor, to reach them.
 */
export function NarrowHeader() {
  return (
    <nav className="narrow-header" aria-label="Workspace">
      <BarButtons className="narrow-header__button" />
    </nav>
  );
}
