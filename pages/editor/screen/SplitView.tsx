import type { Editor } from '@tiptap/core';
import { EditorContent } from '@tiptap/react';
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { CloseIcon, LockIcon } from '../../shell/icons';
import type { Note } from '../../storage/format/types';
import { requestUnlock } from '../../workspace/lock/lockActions';
import { useContentLocked } from '../../workspace/lock/useContentLock';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { SAVE_STATUS_TEXT, type SaveStatus } from './autosave';
import { createDocumentHtml } from './documentHtml';
import { focusDocumentStart } from './editorCommands';
import { replaceDocument } from './modes';
import { editorBodyHtml } from './noteLoading';
import { TitleField } from './TitleField';
import { useAutosave, useSaveStatus } from './useAutosave';
import { useRichEditor } from './useRichEditor';

interface SplitFields {
  title: string;
  content: string;
}

const saveSplit = (noteId: string, fields: SplitFields) => useNoteStore.getState().updateNote(noteId, fields);

/** The second note beside the main editor: a title and a plain rich editor, saved like the main one. */
export function SplitView() {
  const splitNoteId = useNoteStore((s) => s.splitNoteId);
  const splitNote = useNoteStore((s) => s.splitNote);
  const note = splitNote && splitNote.id === splitNoteId ? splitNote : null;
  const listed = useNoteStore((s) => s.notes.find((entry) => entry.id === s.splitNoteId));
  const locked = useContentLocked(listed ?? note);

  return (
    <section className="split-view" aria-label="Split View">
      {locked ? (
        <>
          <SplitHeader status="idle" />
          <div className="editor-empty split-view__locked">
            <span className="editor-empty__icon" aria-hidden="true">
              <LockIcon size={24} />
            </span>
            <h2 className="editor-empty__title">This note is locked</h2>
            <p className="editor-empty__text">Enter your PIN to view this note</p>
            <button type="button" className="btn btn--primary" onClick={requestUnlock}>
              Unlock
            </button>
          </div>
        </>
      ) : note ? (
        <SplitNoteEditor key={note.id} note={note} />
      ) : (
        <>
          <SplitHeader status="idle" />
          <p className="split-view__loading">Loading...</p>
        </>
      )}
    </section>
  );
}

function SplitHeader({ status }: { status: SaveStatus }) {
  return (
    <header className="split-view__header">
      <span className="split-view__heading">Split View</span>
      <span className={`save-status${status === 'error' ? ' save-status--error' : ''}`} role="status">
        {SAVE_STATUS_TEXT[status]}
      </span>
      <button
        type="button"
        className="icon-btn"
        aria-label="Close split view"
        title="Close split view"
        onClick={() => void useNoteStore.getState().setSplitNote(null)}
      >
        <CloseIcon size={16} />
      </button>
    </header>
  );
}

function SplitNoteEditor({ note }: { note: Note }) {
  const titleRef = useRef(note.title);
  const [title, setTitleState] = useState(note.title);
  const lastHtml = useRef('');
  const [documentHtml] = useState(createDocumentHtml);
  const editorRef = useRef<Editor | null>(null);

  const read = (): SplitFields => {
    const editor = editorRef.current;
    if (editor && !editor.isDestroyed) lastHtml.current = documentHtml(editor);
    return { title: titleRef.current, content: lastHtml.current };
  };
  const { controller, status } = useAutosave<SplitFields>({ read, save: saveSplit });
  const saveStatus = useSaveStatus(status);
  const editor = useRichEditor({ onDocChange: () => controller.changed() }, 'Split note');
  editorRef.current = editor;

  useLayoutEffect(() => {
    void controller.switchNote(note.id, () => {
      replaceDocument(editor, editorBodyHtml(note.content));
      lastHtml.current = editor.getHTML();
    });
    // Closing the split view saves title and content once more, at once.
    return () => {
      void controller.flush();
    };
    // The component is keyed by the note: it loads once.
  }, []);

  const setTitle = useCallback(
    (value: string) => {
      titleRef.current = value;
      setTitleState(value);
      controller.changed();
    },
    [controller],
  );

  return (
    <>
      <SplitHeader status={saveStatus} />
      <div className="split-view__scroll">
        <div className="split-view__column">
          <TitleField value={title} onChange={setTitle} onLeave={() => focusDocumentStart(editor)} className="title-field--split" />
          <EditorContent editor={editor} className="split-view__editor" />
        </div>
      </div>
    </>
  );
}
