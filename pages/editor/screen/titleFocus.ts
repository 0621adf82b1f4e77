// A note the user just made opens with its title selected, so that typing names it.
type Listener = (noteId: string) => void;

let pending: string | null = null;
const listeners = new Set<Listener>();

/** Asks the editor to select the title of `noteId` once that note is open (or at once if it is). */
export function requestTitleFocus(noteId: string): void {
  pending = noteId;
  for (const listener of listeners) listener(noteId);
}

/** True once for the note whose title focus was asked for; the request is then used up. */
export function takeTitleFocus(noteId: string): boolean {
  if (pending !== noteId) return false;
  pending = null;
  return true;
}

export function onTitleFocusRequest(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
