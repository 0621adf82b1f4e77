import type { Editor } from '@tiptap/core';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { getFileSystemProvider } from '../../storage/activeStorage';
import type { NoteMeta } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { contentLockedNow } from '../../workspace/lock/useContentLock';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { useEditorStore } from '../screen/editorStore';
import { collectReferences, scanLinkedMentions } from './wikilinks';

export const MENTION_SCAN_DELAY_MS = 300;

function linkedTitles(editor: Editor): string[] {
  const titles: string[] = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === 'wikiLink') titles.push(String(node.attrs.linkedTitle ?? ''));
  });
  return titles;
}

/** The wikilink titles of the main editor's document, read again after every change. */
function useLinkedTitles(): string[] {
  const editor = useEditorStore((s) => s.editor);
  const [titles, setTitles] = useState<string[]>([]);
  useEffect(() => {
    if (!editor) return;
    const update = () => {
      if (editor.isDestroyed) return;
      const next = linkedTitles(editor);
      setTitles((previous) => (previous.length === next.length && previous.every((t, i) => t === next[i]) ? previous : next));
    };
    update();
    editor.on('update', update);
    // A new note's document is set without an update event.
    editor.on('transaction', update);
    return () => {
      editor.off('update', update);
      editor.off('transaction', update);
    };
  }, [editor]);
  return titles;
}

function Section({ label, count, children }: { label: string; count: number; children: ReactNode }) {
  const [open, setOpen] = useState(true);
  return (
    <section className="link-list" aria-label={label}>
      <button type="button" className="link-list__toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span className={`link-list__chevron${open ? ' is-open' : ''}`} aria-hidden="true">
          ›
        </span>
        {label} ({count})
      </button>
      {open && <ol className="link-list__items">{children}</ol>}
    </section>
  );
}

async function openOrCreate(title: string, note: NoteMeta | null) {
  const store = useNoteStore.getState();
  try {
    if (note) await store.setActiveNote(note.id);
    else await store.createNote(null, title);
  } catch (error) {
    useToastStore.getState().addToast(error instanceof Error ? error.message : 'Failed to open the note', 'error');
  }
}

/** "References (N)": the notes this note links to, missing ones marked "(not created)". */
export function References() {
  const titles = useLinkedTitles();
  const notes = useNoteStore((s) => s.notes);
  const refs = useMemo(() => collectReferences(titles, notes), [titles, notes]);
  if (refs.length === 0) return null;
  return (
    <Section label="References" count={refs.length}>
      {refs.map((ref, index) => (
        <li key={ref.title.toLowerCase()}>
          <button type="button" className={`link-list__item${ref.note ? '' : ' link-list__item--missing'}`} onClick={() => void openOrCreate(ref.title, ref.note)}>
            <span className="link-list__number">{index + 1}.</span>
            <span>{ref.title || 'Untitled'}</span>
            {!ref.note && <span className="link-list__marker">(not created)</span>}
          </button>
        </li>
      ))}
    </Section>
  );
}

async function readNoteHtml(note: NoteMeta): Promise<string | null> {
  const provider = getFileSystemProvider();
  if (!provider) return null;
  return (await provider.getNote(note.id))?.content ?? null;
}

/** "Linked mentions (N)": other notes whose body links to this note's current title. */
export function LinkedMentions({ noteId, title }: { noteId: string; title: string }) {
  const notes = useNoteStore((s) => s.notes);
  const [mentions, setMentions] = useState<NoteMeta[]>([]);

  useEffect(() => {
    let current = true;
    // Typing in the title changes it on every key: scan once the typing pauses.
    const timer = setTimeout(() => {
      void scanLinkedMentions({
        notes,
        activeId: noteId,
        title,
        readHtml: readNoteHtml,
        skip: contentLockedNow,
        isCurrent: () => current,
      }).then((found) => {
        if (current) setMentions(found);
      });
    }, MENTION_SCAN_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [notes, noteId, title]);

  if (!title.trim() || mentions.length === 0) return null;
  return (
    <Section label="Linked mentions" count={mentions.length}>
      {mentions.map((note) => (
        <li key={note.id}>
          <button type="button" className="link-list__item" onClick={() => void openOrCreate(note.title, note)}>
            <span>{note.title || 'Untitled'}</span>
          </button>
        </li>
      ))}
    </Section>
  );
}
