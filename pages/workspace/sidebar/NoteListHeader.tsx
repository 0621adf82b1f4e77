import type { MenuEntry } from '../../shell/Menu';
import { MoreIcon } from '../../shell/icons';
import { PopoverMenu } from '../../shell/PopoverMenu';
import { useUIStore, type NoteListView, type NoteSortOrder } from '../../state/uiStore';
import { ChevronsLeftIcon, NewNoteIcon } from './sidebarIcons';

const VIEWS: [NoteListView, string][] = [
  ['list', 'List'],
  ['grid', 'Grid'],
];
const SORTS: [NoteSortOrder, string][] = [
  ['updated', 'Date Updated'],
  ['created', 'Date Created'],
  ['title', 'Title'],
  ['manual', 'Manual'],
];

export interface NoteListHeaderProps {
  title: string;
  count: number;
  /** The collapse button shows only in the wide layout. */
  wide: boolean;
  onCreate: () => void;
  onSearch: () => void;
  /** "From template..." shows only when given. */
  onFromTemplate?: () => void;
}

/** Title, count, and the buttons "New note", "More options" and (wide) "Collapse note list". */
export function NoteListHeader({ title, count, wide, onCreate, onSearch, onFromTemplate }: NoteListHeaderProps) {
  const items = (): MenuEntry[] => {
    const ui = useUIStore.getState();
    return [
      { label: 'Search', onSelect: onSearch },
      ...(onFromTemplate ? [{ label: 'From template...', onSelect: onFromTemplate }] : []),
      { type: 'separator' },
      { type: 'heading', label: 'View' },
      ...VIEWS.map(([view, label]) => ({ id: `view-${view}`, label, checked: ui.noteListView === view, onSelect: () => ui.setNoteListView(view) })),
      { type: 'separator' },
      { type: 'heading', label: 'Sort' },
      ...SORTS.map(([order, label]) => ({ id: `sort-${order}`, label, checked: ui.noteSortOrder === order, onSelect: () => ui.setNoteSortOrder(order) })),
    ];
  };
  return (
    <header className="notes-panel__header">
      <h2 className="notes-panel__title" title={title}>
        {title}
      </h2>
      <span className="notes-panel__chip" aria-label={`${count} notes`}>
        {count}
      </span>
      <span className="notes-panel__actions">
        <button type="button" className="icon-btn" aria-label="New note" title="New note (Cmd+N)" onClick={onCreate}>
          <NewNoteIcon size={16} />
        </button>
        <PopoverMenu
          label="Note list options"
          align="end"
          items={items}
          renderTrigger={(props) => (
            <button {...props} type="button" className="icon-btn" aria-label="More options" title="More options">
              <MoreIcon size={18} />
            </button>
          )}
        />
        {wide && (
          <button
            type="button"
            className="icon-btn"
            aria-label="Collapse note list"
            title="Collapse (Cmd+Shift+/)"
            onClick={() => useUIStore.getState().setNoteListPanelOpen(false)}
          >
            <ChevronsLeftIcon size={16} />
          </button>
        )}
      </span>
    </header>
  );
}
