// Today's daily note: one running "Journal" with a dated heading per use, or one note per day.
import { useEditorStore } from '../../editor/screen/editorStore';
import { journalEntryHtml } from '../../editor/screen/noteLoading';
import { useSettingsStore } from '../../state/settingsStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { afterContentUnlocked } from '../lock/useContentLock';
import { useNoteStore } from '../notes/noteStore';
import { useDailySetupStore } from './dailySetupStore';

export const JOURNAL_TITLE = 'Journal';

/** "2025-01-05" for the local date. */
export function dailyNoteTitle(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Why a folder name typed in the setup cannot be used, or null when it can. */
export function folderNameProblem(name: string): string | null {
  if (/[/\\\u0000-\u001f\u007f]/.test(name)) return 'The folder name cannot contain "/", "\\" or control characters.';
  if (name.startsWith('.')) return 'The folder name cannot start with ".".';
  return null;
}

async function ensureFolder(path: string): Promise<void> {
  const workspace = useWorkspaceStore.getState();
  if (workspace.folders.some((folder) => folder.path === path)) return;
  const slash = path.lastIndexOf('/');
  await workspace.createFolder(slash < 0 ? path : path.slice(slash + 1), slash < 0 ? null : path.slice(0, slash));
}

/** Opens (or creates) today's daily note; asks for the folder and mode first when none is set. */
export async function openDailyNote(now: () => Date = () => new Date()): Promise<void> {
  const { dailyNotesFolderPath: folder, dailyNoteMode: mode } = useSettingsStore.getState();
  if (!folder) {
    useDailySetupStore.getState().setOpen(true);
    return;
  }
  await ensureFolder(folder);
  const notes = useNoteStore.getState();
  const title = mode === 'journal' ? JOURNAL_TITLE : dailyNoteTitle(now());
  const existing = notes.notes.find((note) => note.folderPath === folder && note.title === title);

  if (mode !== 'journal') {
    if (existing) afterContentUnlocked(existing, () => void notes.setActiveNote(existing.id));
    else await notes.createNote(folder, title);
    return;
  }

  const entry = journalEntryHtml(now());
  if (!existing) {
    notes.setPendingJournalEntry(entry);
    await notes.createNote(folder, title).catch((error: unknown) => {
      useNoteStore.getState().setPendingJournalEntry(null);
      throw error;
    });
    return;
  }
  afterContentUnlocked(existing, () => {
    const store = useNoteStore.getState();
    const { actions } = useEditorStore.getState();
    // Already open: the editor will not load it again, so the entry goes in directly.
    if (store.activeNoteId === existing.id && store.activeNote?.id === existing.id && actions) {
      actions.insertAtStart(entry);
      return;
    }
    store.setPendingJournalEntry(entry);
    void store.setActiveNote(existing.id).then((opened) => {
      if (!opened) useNoteStore.getState().setPendingJournalEntry(null);
    });
  });
}
