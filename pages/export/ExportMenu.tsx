import { useState } from 'react';
import type { MenuEntry } from '../shell/Menu';
import { PopoverMenu } from '../shell/PopoverMenu';
import { afterContentUnlocked } from '../workspace/lock/useContentLock';
import { useNoteStore } from '../workspace/notes/noteStore';
import { copyNote, exportDocx, exportMarkdown, exportPdf, toExportNote } from './exportActions';
import type { ExportNote } from './exportNote';
import { ShareDialog } from './ShareDialog';

/** "Export" in the editor's top bar, while a note is open. */
export function ExportMenu() {
  const note = useNoteStore((s) => s.activeNote);
  const [sharing, setSharing] = useState<ExportNote | null>(null);
  if (!note) return null;

  // The note's content leaves the app only once it may be seen: a locked note asks for the PIN first.
  const run = (action: (note: ExportNote) => unknown) => () =>
    afterContentUnlocked(note, () => {
      const current = useNoteStore.getState().activeNote;
      if (current && current.id === note.id) void action(toExportNote(current));
    });

  const items: MenuEntry[] = [
    { label: 'Export as .docx', onSelect: run(exportDocx) },
    { label: 'Export as .pdf', onSelect: run(exportPdf) },
    { label: 'Export as .md', onSelect: run(exportMarkdown) },
    { type: 'separator' },
    { label: 'Copy as formatted text', onSelect: run(copyNote) },
    { label: 'Share via email', onSelect: run(setSharing) },
  ];

  return (
    <>
      <PopoverMenu
        items={items}
        label="Export"
        align="end"
        renderTrigger={(props) => (
          <button {...props} type="button" className="topbar-btn topbar-btn--text export-menu__trigger">
            Export
          </button>
        )}
      />
      {sharing && <ShareDialog note={sharing} open onClose={() => setSharing(null)} />}
    </>
  );
}
