/**
 * Edits that were still waiting for their save when the page went away. A browser gives a
 * closing page no time for asynchronous writes, so the waiting edit is copied into local storage
 * (which writes synchronously) and written to its note the next time the vault is open.
 */

export const UNSAVED_EDITS_KEY = 'scrivlo-unsaved-edits';

export interface UnsavedEdit<V = unknown> {
  noteId: string;
  values: V;
  /** When the edit was put aside (ISO time); an edit older than the note's last update is dropped. */
  stashedAt: string;
}

type EditMap = Record<string, UnsavedEdit>;

function readAll(storage: Storage): EditMap {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(UNSAVED_EDITS_KEY) ?? '{}');
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as EditMap) : {};
  } catch {
    return {};
  }
}

function writeAll(storage: Storage, edits: EditMap): void {
  try {
    if (Object.keys(edits).length === 0) storage.removeItem(UNSAVED_EDITS_KEY);
    else storage.setItem(UNSAVED_EDITS_KEY, JSON.stringify(edits));
  } catch (error) {
    console.error('Failed to keep unsaved edit:', error);
  }
}

/** Puts an edit aside, replacing an older one of the same note. */
export function stashUnsavedEdit<V>(noteId: string, values: V, storage: Storage = localStorage, now = new Date()): void {
  const edits = readAll(storage);
  edits[noteId] = { noteId, values, stashedAt: now.toISOString() };
  writeAll(storage, edits);
}

/** Forgets the edit of a note put aside at `stashedAt` or earlier (it has been saved since). */
export function clearUnsavedEdit(noteId: string, storage: Storage = localStorage, savedAt = new Date()): void {
  const edits = readAll(storage);
  const edit = edits[noteId];
  if (!edit || edit.stashedAt > savedAt.toISOString()) return;
  delete edits[noteId];
  writeAll(storage, edits);
}

export interface ReplayOptions<V> {
  /** The open vault's notes: edits of notes not among them wait for their vault. */
  notes: ReadonlyArray<{ id: string; updatedAt: string }>;
  save: (noteId: string, values: V) => Promise<unknown>;
  storage?: Storage;
}

/**
 * Writes every edit put aside for a note of the open vault, unless the note changed after the
 * edit was put aside. Returns the ids of the notes written. A failed write keeps its edit.
 */
export async function replayUnsavedEdits<V>({ notes, save, storage = localStorage }: ReplayOptions<V>): Promise<string[]> {
  const edits = readAll(storage);
  const byId = new Map(notes.map((note) => [note.id, note]));
  const written: string[] = [];
  for (const edit of Object.values(edits)) {
    const note = byId.get(edit.noteId);
    if (!note) continue;
    if (note.updatedAt <= edit.stashedAt) {
      try {
        await save(edit.noteId, edit.values as V);
        written.push(edit.noteId);
      } catch (error) {
        console.error('Failed to save unsaved edit:', error);
        continue;
      }
    }
    clearUnsavedEdit(edit.noteId, storage, new Date(edit.stashedAt));
  }
  return written;
}
