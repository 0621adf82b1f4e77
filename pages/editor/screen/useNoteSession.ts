import type { Editor } from '@tiptap/core';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { useSettingsStore } from '../../state/settingsStore';
import type { EditorMode } from '../../state/uiStore';
import { getStorageProvider, isStorageInitialized } from '../../storage/activeStorage';
import { writeConflictCopy } from '../../storage/conflictCopy';
import type { Note } from '../../storage/format/types';
import { fullPath } from '../../storage/vaultPaths';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { loadMarkdownIntoEditor, markdownOfEditor, replaceDocument } from './modes';
import { editorBodyHtml, journalEntryFor } from './noteLoading';
import { CrossedEditGuard, conflictCopyToast, type NoteFileAccess } from './crossedEdits';
import { useAutosave } from './useAutosave';

/** The five values the autosave writes. */
export interface NoteFields {
  title: string;
  content: string;
  tags: string[];
  /** Null: none (the sans family; no cover). */
  fontFamily: string | null;
  coverImage: string | null;
}

type MetaFields = Omit<NoteFields, 'content'>;

const EMPTY_META: MetaFields = { title: '', tags: [], fontFamily: null, coverImage: null };

/** The open vault's files, for noticing outside edits that cross the editor's own. */
const vaultNoteFiles: NoteFileAccess = {
  filePath: (noteId) => (isStorageInitialized() ? getStorageProvider().getNoteFilePath(noteId) : null),
  readText: async (noteId) => {
    const path = vaultNoteFiles.filePath(noteId);
    if (path === null) return null;
    const provider = getStorageProvider();
    return provider.fs.readFile(fullPath(provider.vaultPath, path)).catch(() => null);
  },
  writeCopy: (notePath, text) => writeConflictCopy(getStorageProvider(), notePath, text),
};

/** Converts Markdown once per distinct text: saves and reads of an unchanged text cost nothing. */
function cachedMarkdownToHtml() {
  let source: string | null = null;
  let html = '';
  return (markdown: string) => {
    if (markdown !== source) {
      source = markdown;
      html = markdownToHtml(markdown);
    }
    return html;
  };
}

export interface NoteSession {
  /** The note the screen has loaded, or null. */
  noteId: string | null;
  meta: MetaFields;
  markdown: string;
  /** The caret to set in the text area after the text was changed by the screen, if any. */
  markdownCaret: number | null;
  setTitle: (title: string) => void;
  setTags: (tags: string[]) => void;
  setFontFamily: (font: string | null) => void;
  setCoverImage: (cover: string | null) => void;
  setMarkdown: (markdown: string) => void;
  /** Call after every change of the rich editor's document. */
  documentChanged: () => void;
  status: ReturnType<typeof useAutosave>['status'];
}

/**
 * The active note in the editor: loads it when another note becomes active, keeps the title,
 * tags, font and cover apart from the body, converts between the modes, and saves through the
 * autosave. The body is read from the rich editor (or the Markdown text) only when a save runs.
 */
export function useNoteSession(editor: Editor, mode: EditorMode, locked: boolean): NoteSession {
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const activeNote = useNoteStore((s) => s.activeNote);
  const [noteId, setNoteId] = useState<string | null>(null);
  const [meta, setMetaState] = useState<MetaFields>(EMPTY_META);
  const [markdown, setMarkdownState] = useState('');
  const [markdownCaret, setMarkdownCaret] = useState<number | null>(null);
  const metaRef = useRef<MetaFields>(EMPTY_META);
  const markdownRef = useRef('');
  const modeRef = useRef(mode);
  const [toHtml] = useState(cachedMarkdownToHtml);
  const lastHtml = useRef('');

  const readContent = (): string => {
    if (modeRef.current === 'markdown') return toHtml(markdownRef.current);
    // Unmounting may meet an editor already torn down: its last document stands.
    if (!editor.isDestroyed) lastHtml.current = editor.getHTML();
    return lastHtml.current;
  };

  const [guard] = useState(
    () => new CrossedEditGuard(vaultNoteFiles, (copy) => useToastStore.getState().addToast(conflictCopyToast(copy), 'warning')),
  );
  const saveNote = (noteId: string, fields: NoteFields) =>
    guard.save(noteId, () => useNoteStore.getState().updateNote(noteId, fields));

  const { controller, status } = useAutosave<NoteFields>(() => ({ ...metaRef.current, content: readContent() }), saveNote);

  const setMeta = useCallback(
    (patch: Partial<MetaFields>) => {
      metaRef.current = { ...metaRef.current, ...patch };
      setMetaState(metaRef.current);
      controller.changed();
    },
    [controller],
  );

  const setMarkdown = useCallback(
    (text: string) => {
      markdownRef.current = text;
      setMarkdownState(text);
      setMarkdownCaret(null);
      controller.changed();
    },
    [controller],
  );

  // Another note was chosen: what waits for the previous one is saved at once, even before
  // the new note's content has arrived.
  useEffect(() => {
    void controller.flush();
  }, [activeNoteId, controller]);

  useLayoutEffect(() => {
    const note = !locked && activeNote && activeNote.id === activeNoteId ? activeNote : null;
    if (note === null) {
      // A locked note is not kept in the page; one still loading leaves the previous in place.
      if ((activeNoteId === null || locked) && controller.activeNoteId !== null) {
        void controller.switchNote(null, () => {
          replaceDocument(editor, '');
          markdownRef.current = '';
          metaRef.current = EMPTY_META;
        });
        setNoteId(null);
        setMetaState(EMPTY_META);
        setMarkdownState('');
      }
      return;
    }
    if (note.id === controller.activeNoteId) return;
    void controller.switchNote(note.id, () => loadNote(note));
    setNoteId(note.id);
    setMetaState(metaRef.current);
    setMarkdownState(markdownRef.current);
    setMarkdownCaret(null);
    addJournalEntry(note);
    // Loading depends on the note alone; the helpers read refs.
  }, [activeNote, activeNoteId, locked, controller, editor]);

  function loadNote(note: Note) {
    void guard.remember(note.id);
    const html = editorBodyHtml(note.content);
    replaceDocument(editor, html);
    lastHtml.current = editor.getHTML();
    metaRef.current = {
      title: note.title,
      tags: [...note.tags],
      fontFamily: note.fontFamily ?? null,
      coverImage: note.coverImage ?? null,
    };
    // The Markdown text is only needed while the Markdown mode shows it.
    markdownRef.current = modeRef.current === 'markdown' ? htmlToMarkdown(html) : '';
  }

  function addJournalEntry(note: Note) {
    const store = useNoteStore.getState();
    const settings = useSettingsStore.getState();
    const pendingEntry = store.pendingJournalEntry;
    if (pendingEntry) store.setPendingJournalEntry(null);
    const entry = journalEntryFor({
      note,
      pendingEntry,
      dailyNoteMode: settings.dailyNoteMode,
      dailyNotesFolderPath: settings.dailyNotesFolderPath,
      now: new Date(),
    });
    if (!entry) return;
    if (modeRef.current === 'markdown') {
      const inserted = `${htmlToMarkdown(entry)}\n\n`;
      setMarkdown(inserted + markdownRef.current);
      setMarkdownCaret(inserted.length);
      return;
    }
    requestAnimationFrame(() => {
      if (editor.isDestroyed || controller.activeNoteId !== note.id) return;
      editor.chain().insertContentAt(0, entry).focus('start').run();
    });
  }

  // The mode changed: the text moves between the rich editor and the Markdown text.
  useLayoutEffect(() => {
    if (modeRef.current === mode) return;
    if (mode === 'markdown') {
      const text = markdownOfEditor(editor);
      markdownRef.current = text;
      setMarkdownState(text);
      setMarkdownCaret(null);
    } else {
      lastHtml.current = loadMarkdownIntoEditor(editor, markdownRef.current);
    }
    modeRef.current = mode;
  }, [mode, editor]);

  return {
    noteId,
    meta,
    markdown,
    markdownCaret,
    setTitle: useCallback((title: string) => setMeta({ title }), [setMeta]),
    setTags: useCallback((tags: string[]) => setMeta({ tags }), [setMeta]),
    setFontFamily: useCallback((fontFamily: string | null) => setMeta({ fontFamily }), [setMeta]),
    setCoverImage: useCallback((coverImage: string | null) => setMeta({ coverImage }), [setMeta]),
    setMarkdown,
    documentChanged: useCallback(() => controller.changed(), [controller]),
    status,
  };
}
