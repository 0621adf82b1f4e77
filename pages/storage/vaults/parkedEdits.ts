// Edits that were still waiting for their save when the page went away. A browser gives a
// closing page no time for asynchronous writes, so the editor parks the waiting edit in local
// storage (which writes synchronously); it is written the next time its vault opens.
//
// An edit is found again by vault and file path: a file without front matter gets a new id
// every time the vault is indexed, so the id is only a hint (for a note renamed since).
import type { NotePatch } from '../fileSystemProvider';

export const PARKED_EDITS_KEY = 'scrivlo-unsaved-edits';

export interface ParkedEdit {
  /** The vault the note belongs to; null when it was not known (older records). */
  vaultId: string | null;
  /** The note file, relative to the vault; null when it was not known. */
  path: string | null;
  noteId: string;
  values: NotePatch;
  /** When the edit was parked (ISO time). */
  parkedAt: string;
}

interface StoredRecord {
  version: 2;
  edits: ParkedEdit[];
}

const isText = (value: unknown): value is string => typeof value === 'string';

function validEdit(value: unknown): value is ParkedEdit {
  if (!value || typeof value !== 'object') return false;
  const edit = value as Partial<ParkedEdit>;
  return (
    isText(edit.noteId) &&
    isText(edit.parkedAt) &&
    (edit.vaultId === null || isText(edit.vaultId)) &&
    (edit.path === null || isText(edit.path)) &&
    !!edit.values &&
    typeof edit.values === 'object'
  );
}

/** Every parked edit. Reads the older record too: an object of `{noteId, values, stashedAt}` by note id. */
export function readParkedEdits(storage: Storage): ParkedEdit[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(storage.getItem(PARKED_EDITS_KEY) ?? 'null');
  } catch {
    return [];
  }
  if (!parsed || typeof parsed !== 'object') return [];
  if (Array.isArray((parsed as StoredRecord).edits)) return (parsed as StoredRecord).edits.filter(validEdit);
  return Object.values(parsed as Record<string, unknown>).flatMap((old) => {
    const edit = old as { noteId?: unknown; values?: unknown; stashedAt?: unknown };
    const converted = { vaultId: null, path: null, noteId: edit?.noteId, values: edit?.values, parkedAt: edit?.stashedAt };
    return validEdit(converted) ? [converted] : [];
  });
}

function writeParkedEdits(storage: Storage, edits: ParkedEdit[]): void {
  try {
    if (edits.length === 0) storage.removeItem(PARKED_EDITS_KEY);
    else storage.setItem(PARKED_EDITS_KEY, JSON.stringify({ version: 2, edits } satisfies StoredRecord));
  } catch (error) {
    console.error('Failed to keep unsaved edit:', error);
  }
}

const sameNote = (a: ParkedEdit, b: ParkedEdit) =>
  a.vaultId === b.vaultId && (a.path !== null && b.path !== null ? a.path === b.path : a.noteId === b.noteId);

/** Parks an edit, replacing an older one of the same note. */
export function parkEdit(edit: ParkedEdit, storage: Storage): void {
  writeParkedEdits(storage, [...readParkedEdits(storage).filter((other) => !sameNote(other, edit)), edit]);
}

/** Forgets the edits of a note parked at `savedAt` or earlier: its save has succeeded since. */
export function clearParkedEdit(noteId: string, savedAt: Date, storage: Storage): void {
  const saved = savedAt.toISOString();
  const edits = readParkedEdits(storage);
  const rest = edits.filter((edit) => edit.noteId !== noteId || edit.parkedAt > saved);
  if (rest.length !== edits.length) writeParkedEdits(storage, rest);
}

/** Forgets one parked edit, once it has been written or kept elsewhere. */
export function removeParkedEdit(done: ParkedEdit, storage: Storage): void {
  const edits = readParkedEdits(storage);
  const rest = edits.filter((edit) => !(sameNote(edit, done) && edit.parkedAt === done.parkedAt));
  if (rest.length !== edits.length) writeParkedEdits(storage, rest);
}

let openVaultId: string | null = null;

/** The vault whose notes the editor shows now; edits parked meanwhile belong to it. */
export function setParkingVault(vaultId: string | null): void {
  openVaultId = vaultId;
}

export function parkingVault(): string | null {
  return openVaultId;
}
