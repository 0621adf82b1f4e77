import DOMPurify from 'dompurify';
import { useMemo } from 'react';
import { useNoteStore } from './noteStore';
import { relativeTimeLabel } from './relativeTime';
import { withoutLeadingTitleHeading } from './noteContent';
import { useNow } from './useNow';

/** The open note, read only. */
export function NotePane({ onBack }: { onBack: () => void }) {
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const note = useNoteStore((s) => s.activeNote);
  const now = useNow();
  // Note HTML comes from files anyone may have written: sanitised before it enters the page.
  const html = useMemo(() => (note ? DOMPurify.sanitize(withoutLeadingTitleHeading(note.content)) : ''), [note]);

  if (activeNoteId === null) {
    return (
      <section className="note-pane note-pane--empty" aria-label="Note">
        <p>Select a note to read it here.</p>
      </section>
    );
  }
  return (
    <section className="note-pane" aria-label="Note">
      <button type="button" className="btn btn--ghost btn--small note-pane__back" onClick={onBack}>
        ← Notes
      </button>
      {note === null ? (
        <p className="note-pane__loading">Loading note...</p>
      ) : (
        <article className="note-pane__article">
          <h1 className="note-pane__title">{note.title || 'Untitled'}</h1>
          <p className="note-pane__meta">
            {note.folderPath ?? 'No folder'} · Updated {relativeTimeLabel(note.updatedAt, now)}
            {note.tags.length > 0 && ` · ${note.tags.map((t) => `#${t}`).join(' ')}`}
          </p>
          <div className="note-pane__content" dangerouslySetInnerHTML={{ __html: html }} />
        </article>
      )}
    </section>
  );
}
