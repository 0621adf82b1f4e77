// Putting an earlier version of a note back: a new save with the old body.
import { getFileSystemProvider, getGitHubAdapter } from '../../storage/activeStorage';
import { flushAll } from '../../state/flushOnClose';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import type { HistoryEntry } from '../github/repositoryQueries';
import { readVersion, useVersionHistoryStore } from './versionHistoryStore';

const toast = useToastStore.getState;

/**
 * Writes the old body over the note. The editor lets go of the note first and its waiting save
 * is made before the restore, never after it (it would write the replaced text back); the note
 * is then opened again, so the editor shows the restored text.
 */
async function writeBack(noteId: string, content: string): Promise<void> {
  const notes = useNoteStore.getState();
  const shown = notes.activeNoteId === noteId;
  if (shown) await notes.setActiveNote(null);
  await flushAll();
  try {
    // Commit that save on its own, so the replaced text stays in the history. Without that commit
    // the restore would overwrite an edit that exists nowhere else: it does not go ahead.
    await getGitHubAdapter()
      ?.flush()
      .catch((error: unknown) => {
        console.warn('Failed to commit the edit before a restore:', error);
        const reason = error instanceof Error && error.message ? ` (${error.message})` : '';
        throw new Error(`Your latest edit could not be saved to GitHub${reason}, so the version was not restored`);
      });
    await notes.updateNote(noteId, { content });
  } finally {
    // Never open it over a note chosen meanwhile.
    if (shown && useNoteStore.getState().activeNoteId === null) await notes.setActiveNote(noteId);
  }
}

/** Restores the version selected in the panel; false when it failed (a toast says why). */
export async function restoreSelectedVersion(noteId: string): Promise<boolean> {
  const history = useVersionHistoryStore.getState();
  try {
    if (history.noteId !== noteId || history.previewContent === null) throw new Error('The selected version belongs to another note');
    await writeBack(noteId, history.previewContent);
    history.clearSelection();
    toast().addToast('Version restored', 'success');
    void useVersionHistoryStore.getState().loadHistory(noteId);
    return true;
  } catch (error) {
    toast().addToast(error instanceof Error && error.message ? error.message : 'Failed to restore', 'error');
    return false;
  }
}

/** Restores the note's text at `commit` (the toolbar's revert menu). */
export async function restoreCommit(noteId: string, commit: HistoryEntry): Promise<boolean> {
  try {
    const adapter = getGitHubAdapter();
    const provider = getFileSystemProvider();
    if (!adapter || !provider) throw new Error('Storage not available');
    const path = provider.getNoteFilePath(noteId);
    if (!path) throw new Error('Note file not found');
    const version = await readVersion(adapter, path, commit.sha);
    await writeBack(noteId, version.html);
    toast().addToast('Version restored', 'success');
    return true;
  } catch (error) {
    toast().addToast(error instanceof Error && error.message ? error.message : 'Failed to restore', 'error');
    return false;
  }
}
