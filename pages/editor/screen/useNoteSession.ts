import type { Editor } from '@tiptap/core';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { BrowserFsAdapter } from '../../bridge/browserFsAdapter';
import { DesktopFsAdapter } from '../../bridge/desktopFsAdapter';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { markdownToHtmlOffThread } from '../../markdown/worker/offThread';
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
import { createDocumentHtml } from './documentHtml';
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
  stamp: async (noteId) => {
    const path = vaultNoteFiles.filePath(noteId);
    if (path === null) return null;
    const provider = getStorageProvider();
    // Only a real file's time says it was not written; a GitHub vault's times are invented.
    if (!(provider.fs instanceof DesktopFsAdapter || provider.fs instanceof BrowserFsAdapter)) return null;
    const status = await provider.fs.stat(fullPath(provider.vaultPath, path));
    return { size: status.size, modifiedAt: status.modifiedAt.getTime() };
  },
  writeCopy: (notePath, text) => writeConflictCopy(getStorageProvider(), notePath, text),
};

/**
 * Converts Markdown once per distinct text: saves and reads of an unchanged text cost nothing.
 * `later` converts off the page's thread, for a save that can wait for it.
 */
function cachedMarkdownToHtml() {
  let source: string | null = null;
  let html = '';
  const remember = (markdown: string, converted: string) => {
    source = markdown;
    html = converted;
    return converted;
  };
  return {
    now: (markdown: string) => (markdown === source ? html : remember(markdown, markdownToHtml(markdown))),
    later: async (markdown: string) =>
      markdown === source ? html : remember(markdown, await markdownToHtmlOffThread(markdown)),
  };
}

const sameFields = (a: NoteFields, b: NoteFields): boolean =>
  a.content === b.content &&
  a.title === b.title &&
  a.fontFamily === b.fontFamily &&
  a.coverImage === b.coverImage &&
  a.tags.length === b.tags.length &&
  a.tags.every((tag, i) => tag === b.tags[i]);

/** A value read when needed; its watchers hear of each change. */
export interface LiveText {
  get: () => string;
  subscribe: (listener: () => void) => () => void;
}

function createLiveText(): LiveText & { set: (text: string) => void } {
  let text = '';
  const listeners = new Set<() => void>();
  return {
    get: () => text,
    set: (next) => {
      if (next === text) return;
      text = next;
      for (const listener of listeners) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** A new object each time the screen sets the Markdown text, with the caret to put after it. */
export interface MarkdownRevision {
  caret: number | null;
}

export interface NoteSession {
  /** The note the screen has loaded, or null. */
  noteId: string | null;
  meta: MetaFields;
  /** The Markdown text as it stands, typing included. */
  markdown: LiveText;
  /** Changes only when the screen sets the text, not while it is typed. */
  markdownRevision: MarkdownRevision;
  setTitle: (title: string) => void;
  setTags: (tags: string[]) => void;
  setFontFamily: (font: string | null) => void;
  setCoverImage: (cover: string | null) => void;
  setMarkdown: (markdown: string) => void;
  /** The text area's text after a keystroke: the screen around it does not render again. */
  typeMarkdown: (markdown: string) => void;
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
  // Which note is loaded, not the note itself: the store's copy is replaced after every save.
  const loadedNoteId = useNoteStore((s) => s.activeNote?.id ?? null);
  const [noteId, setNoteId] = useState<string | null>(null);
  const [meta, setMetaState] = useState<MetaFields>(EMPTY_META);
  const [markdown] = useState(createLiveText);
  const [markdownRevision, setMarkdownRevision] = useState<MarkdownRevision>({ caret: null });
  const showMarkdown = (caret: number | null = null) => setMarkdownRevision({ caret });
  const metaRef = useRef<MetaFields>(EMPTY_META);
  const modeRef = useRef(mode);
  const [toHtml] = useState(cachedMarkdownToHtml);
  const [documentHtml] = useState(createDocumentHtml);
  const lastHtml = useRef('');

  const readContent = (): string => {
    if (modeRef.current === 'markdown') return toHtml.now(markdown.get());
    // Unmounting may meet an editor already torn down: its last document stands.
    if (!editor.isDestroyed) lastHtml.current = documentHtml(editor);
    return lastHtml.current;
  };

  const readLater = async (): Promise<NoteFields> => {
    const meta = metaRef.current;
    if (modeRef.current !== 'markdown') return { ...meta, content: readContent() };
    return { ...meta, content: await toHtml.later(markdown.get()) };
  };

  const [guard] = useState(
    () => new CrossedEditGuard(vaultNoteFiles, (copy) => useToastStore.getState().addToast(conflictCopyToast(copy), 'warning')),
  );
  const saveNote = (noteId: string, fields: NoteFields) =>
    guard.save(noteId, () => useNoteStore.getState().updateNote(noteId, fields));

  const { controller, status } = useAutosave<NoteFields>({
    read: () => ({ ...metaRef.current, content: readContent() }),
    readLater,
    save: saveNote,
    equals: sameFields,
  });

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
      markdown.set(text);
      setMarkdownRevision({ caret: null });
      controller.changed();
    },
    [controller, markdown],
  );

  const typeMarkdown = useCallback(
    (text: string) => {
      markdown.set(text);
      controller.changed();
    },
    [controller, markdown],
  );

  // Another note was chosen: what waits for the previous one is saved at once, even before
  // the new note's content has arrived.
  useEffect(() => {
    void controller.flush();
  }, [activeNoteId, controller]);

  useLayoutEffect(() => {
    const { activeNote } = useNoteStore.getState();
    const note = !locked && activeNote && activeNote.id === activeNoteId ? activeNote : null;
    if (note === null) {
      // A locked note is not kept in the page; one still loading leaves the previous in place.
      if ((activeNoteId === null || locked) && controller.activeNoteId !== null) {
        void controller.switchNote(null, () => {
          replaceDocument(editor, '');
          markdown.set('');
          metaRef.current = EMPTY_META;
        });
        setNoteId(null);
        setMetaState(EMPTY_META);
        showMarkdown();
      }
      return;
    }
    if (note.id === controller.activeNoteId) return;
    void controller.switchNote(note.id, () => loadNote(note));
    setNoteId(note.id);
    setMetaState(metaRef.current);
    showMarkdown();
    addJournalEntry(note);
    // Loading depends on the note alone; the helpers read refs.
  }, [loadedNoteId, activeNoteId, locked, controller, editor, markdown]);

  function loadNote(note: Note) {
    void guard.remember(note.id);
    const html = editorBodyHtml(note.content);
    replaceDocument(editor, html);
    lastHtml.current = documentHtml(editor);
    metaRef.current = {
      title: note.title,
      tags: [...note.tags],
      fontFamily: note.fontFamily ?? null,
      coverImage: note.coverImage ?? null,
    };
    // The Markdown text is only needed while the Markdown mode shows it.
    markdown.set(modeRef.current === 'markdown' ? htmlToMarkdown(html) : '');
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
      setMarkdown(inserted + markdown.get());
      showMarkdown(inserted.length);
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
      markdown.set(markdownOfEditor(editor));
      showMarkdown();
    } else {
      lastHtml.current = loadMarkdownIntoEditor(editor, markdown.get());
    }
    modeRef.current = mode;
  }, [mode, editor, markdown]);

  return {
    noteId,
    meta,
    markdown,
    markdownRevision,
    setTitle: useCallback((title: string) => setMeta({ title }), [setMeta]),
    setTags: useCallback((tags: string[]) => setMeta({ tags }), [setMeta]),
    setFontFamily: useCallback((fontFamily: string | null) => setMeta({ fontFamily }), [setMeta]),
    setCoverImage: useCallback((coverImage: string | null) => setMeta({ coverImage }), [setMeta]),
    setMarkdown,
    typeMarkdown,
    documentChanged: useCallback(() => controller.changed(), [controller]),
    status,
  };
}
