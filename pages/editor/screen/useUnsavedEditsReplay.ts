import { useEffect } from 'react';
import type { NotePatch } from '../../storage/fileSystemProvider';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { replayUnsavedEdits } from './unsavedEdits';

/** One replay at a time: a second one (a remount) then finds the edits already written. */
let replaying: Promise<unknown> = Promise.resolve();

/** Once the vault's notes are listed, writes the edits a closing page had to put aside. */
export function useUnsavedEditsReplay(): void {
  const hasNotes = useNoteStore((s) => s.notes.length > 0);
  useEffect(() => {
    if (!hasNotes) return;
    replaying = replaying.then(() =>
      replayUnsavedEdits({
        notes: useNoteStore.getState().notes,
        save: (noteId, patch: NotePatch) => useNoteStore.getState().updateNote(noteId, patch),
      }),
    );
  }, [hasNotes]);
}
