import { PopoverMenu } from '../../shell/PopoverMenu';
import type { MenuEntry } from '../../shell/Menu';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { SplitViewIcon } from './toolbarIcons';

/** Opens a second note beside the editor, or closes the split view while one is shown. */
export function SplitButton() {
  const splitNoteId = useNoteStore((s) => s.splitNoteId);

  if (splitNoteId !== null) {
    return (
      <button
        type="button"
        className="topbar-btn is-active"
        title="Close split view"
        aria-label="Close split view"
        onClick={() => void useNoteStore.getState().setSplitNote(null)}
      >
        <SplitViewIcon />
      </button>
    );
  }

  const items = (): MenuEntry[] => {
    const { notes, activeNoteId, setSplitNote } = useNoteStore.getState();
    const others = notes.filter((note) => note.id !== activeNoteId);
    if (others.length === 0) return [{ label: 'No other notes', disabled: true, onSelect: () => undefined }];
    return others.map((note) => ({
      id: note.id,
      label: note.title || 'Untitled',
      onSelect: () => void setSplitNote(note.id),
    }));
  };

  return (
    <PopoverMenu
      items={items}
      label="Open split view"
      align="end"
      className="split-picker"
      renderTrigger={(props) => (
        <button {...props} type="button" className="topbar-btn" title="Open split view" aria-label="Open split view">
          <SplitViewIcon />
        </button>
      )}
    />
  );
}
