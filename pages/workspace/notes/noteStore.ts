// The page's working copy of the open vault's notes. Every change goes through the storage
// provider first and is mirrored here only when it succeeded, so a failure leaves the store as
// it was and passes to the caller.
import { create } from 'zustand';
import { getStorageProvider } from '../../storage/activeStorage';
import type { NotePatch } from '../../storage/fileSystemProvider';
import type { Note, NoteMeta } from '../../storage/format/types';
import { withoutLeadingTitleHeading } from './noteContent';

export interface NoteData {
  /** Newest `updatedAt` first as loaded; new notes go first, updated ones stay in place. */
  notes: NoteMeta[];
  activeNoteId: string | null;
  activeNote: Note | null;
  isLoading: boolean;
  splitNoteId: string | null;
  splitNote: Note | null;
  /** Editor HTML of a journal entry the editor inserts when it next opens a note. */
  pendingJournalEntry: string | null;
}

export interface NoteActions {
  loadNotes: () => Promise<void>;
  /** Reads the note; when found it becomes the active note. */
  loadNote: (id: string) => Promise<Note | null>;
  /** Creates a note (root when no folder, "Untitled" when no title), lists it first and opens it. */
  createNote: (folderPath?: string | null, title?: string) => Promise<Note>;
  updateNote: (id: string, patch: NotePatch) => Promise<Note>;
  /** Moves the note to the trash. */
  deleteNote: (id: string) => Promise<void>;
  /**
   * Opens the note (null closes it). Resolves with the loaded note, or null when it could not be
   * read; the slot is then cleared, unless another note was opened meanwhile.
   */
  setActiveNote: (id: string | null) => Promise<Note | null>;
  getActiveNote: () => Note | null;
  /** Shows a note in the split view (null closes it); the active note is never put there. */
  setSplitNote: (id: string | null) => Promise<Note | null>;
  togglePin: (id: string) => Promise<void>;
  toggleLock: (id: string) => Promise<void>;
  /** Null moves the note to the vault root. */
  moveNoteToFolder: (id: string, folderPath: string | null) => Promise<void>;
  setPendingJournalEntry: (entry: string | null) => void;
  /** Copies title + " (Copy)", content, folder and tags; the copy is listed first and opened. */
  duplicateNote: (id: string) => Promise<Note | null>;
  /** Empties the lists and both slots; used when another vault is opened. */
  reset: () => void;
}

export type NoteState = NoteData & NoteActions;

export const NOTE_DEFAULTS: NoteData = {
  notes: [],
  activeNoteId: null,
  activeNote: null,
  isLoading: false,
  splitNoteId: null,
  splitNote: null,
  pendingJournalEntry: null,
};

/** The list entry of a note: its metadata without the content. */
export function toNoteMeta(note: Note): NoteMeta {
  const { content: _content, ...meta } = note;
  return meta;
}

function provider() {
  return getStorageProvider();
}

export function createNoteStore() {
  return create<NoteState>()((set, get) => {
    /** Mirrors a written note into the list and into whichever slot shows it. */
    const replaceNote = (note: Note) => {
      const { notes, activeNote, splitNote } = get();
      set({
        notes: notes.map((entry) => (entry.id === note.id ? toNoteMeta(note) : entry)),
        activeNote: activeNote?.id === note.id ? note : activeNote,
        splitNote: splitNote?.id === note.id ? note : splitNote,
      });
    };

    const openNew = (note: Note) => {
      const { notes, splitNoteId } = get();
      set({
        notes: [toNoteMeta(note), ...notes.filter((entry) => entry.id !== note.id)],
        activeNoteId: note.id,
        activeNote: note,
        ...(splitNoteId === note.id ? { splitNoteId: null, splitNote: null } : {}),
      });
    };

    const patchFlag = async (id: string, flag: 'isPinned' | 'isLocked') => {
      const entry = get().notes.find((n) => n.id === id);
      if (!entry) return;
      replaceNote(await provider().updateNote(id, { [flag]: !entry[flag] }));
    };

    return {
      ...NOTE_DEFAULTS,

      loadNotes: async () => {
        set({ isLoading: true });
        try {
          const notes = provider().getNotes();
          set({ notes });
        } finally {
          set({ isLoading: false });
        }
      },

      loadNote: async (id) => {
        const note = await provider().getNote(id);
        if (note) set({ activeNote: note, activeNoteId: note.id });
        return note;
      },

      createNote: async (folderPath, title) => {
        const note = await provider().createNote({ folderPath: folderPath ?? null, title });
        openNew(note);
        return note;
      },

      updateNote: async (id, patch) => {
        const note = await provider().updateNote(id, patch);
        replaceNote(note);
        return note;
      },

      deleteNote: async (id) => {
        await provider().deleteNote(id);
        const { notes, activeNoteId, splitNoteId } = get();
        set({
          notes: notes.filter((entry) => entry.id !== id),
          ...(activeNoteId === id ? { activeNoteId: null, activeNote: null } : {}),
          ...(splitNoteId === id ? { splitNoteId: null, splitNote: null } : {}),
        });
      },

      setActiveNote: async (id) => {
        if (id === null) {
          set({ activeNoteId: null, activeNote: null });
          return null;
        }
        set({
          activeNoteId: id,
          activeNote: null,
          ...(get().splitNoteId === id ? { splitNoteId: null, splitNote: null } : {}),
        });
        let note: Note | null = null;
        try {
          note = await provider().getNote(id);
        } catch (error) {
          console.error('Failed to load note:', error);
        }
        if (get().activeNoteId !== id) return note;
        set(note ? { activeNote: note } : { activeNoteId: null, activeNote: null });
        return note;
      },

      getActiveNote: () => get().activeNote,

      setSplitNote: async (id) => {
        if (id === null) {
          set({ splitNoteId: null, splitNote: null });
          return null;
        }
        if (id === get().activeNoteId) return null;
        set({ splitNoteId: id, splitNote: null });
        let note: Note | null = null;
        try {
          note = await provider().getNote(id);
        } catch (error) {
          console.error('Failed to load note:', error);
        }
        if (get().splitNoteId !== id) return note;
        set(note ? { splitNote: note } : { splitNoteId: null, splitNote: null });
        return note;
      },

      togglePin: (id) => patchFlag(id, 'isPinned'),
      toggleLock: (id) => patchFlag(id, 'isLocked'),

      moveNoteToFolder: async (id, folderPath) => {
        replaceNote(await provider().updateNote(id, { folderPath }));
      },

      setPendingJournalEntry: (pendingJournalEntry) => set({ pendingJournalEntry }),

      duplicateNote: async (id) => {
        const source = await provider().getNote(id);
        if (!source) return null;
        const copy = await provider().createNote({
          title: `${source.title} (Copy)`,
          content: withoutLeadingTitleHeading(source.content),
          folderPath: source.folderPath,
          tags: [...source.tags],
        });
        openNew(copy);
        return copy;
      },

      reset: () =>
        set({ notes: [], activeNoteId: null, activeNote: null, splitNoteId: null, splitNote: null, isLoading: false }),
    };
  });
}

/** The open vault's notes; lives only as long as the page. */
export const useNoteStore = createNoteStore();
