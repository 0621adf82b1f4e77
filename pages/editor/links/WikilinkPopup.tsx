import type { Editor } from '@tiptap/core';
import { useEffect, useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { getWikilinkSuggestionState } from '../schema';
import { useTrigger, useTriggerKeys } from '../slash/useTriggerPopup';
import { wikilinkCandidates, wikilinkTitleFromQuery } from './wikilinks';
import '../slash/slash.css';
import './links.css';

/** Completes a wikilink after `[[`: matching notes, or a link to a note yet to be created. */
export function WikilinkPopup({ editor }: { editor: Editor }) {
  const { trigger, place } = useTrigger(editor, getWikilinkSuggestionState);
  const notes = useNoteStore((s) => s.notes);
  const candidates = useMemo(() => (trigger.active ? wikilinkCandidates(notes, trigger.query) : []), [notes, trigger.active, trigger.query]);
  const createTitle = wikilinkTitleFromQuery(trigger.query);
  const [selected, setSelected] = useState(0);

  useEffect(() => setSelected(0), [trigger.query, trigger.active]);

  const insert = (linkedTitle: string) => {
    if (!trigger.range) return;
    editor.chain().focus().insertContentAt(trigger.range, { type: 'wikiLink', attrs: { linkedTitle } }).run();
  };
  const choose = (index: number) => {
    if (candidates.length > 0) insert(candidates[Math.min(index, candidates.length - 1)].title);
    else if (createTitle) insert(createTitle);
  };

  useTriggerKeys(editor.storage.wikilinkSuggestion, (event, state, view) => {
    if (!place) return false;
    if (event.key === 'ArrowDown') setSelected((i) => Math.min(Math.max(candidates.length - 1, 0), i + 1));
    else if (event.key === 'ArrowUp') setSelected((i) => Math.max(0, i - 1));
    else if (event.key === 'Enter') choose(selected);
    else if (event.key === 'Escape') {
      if (state.range) view.dispatch(view.state.tr.delete(state.range.from, state.range.from + 2));
    } else return false;
    return true;
  });

  if (!trigger.active || !place) return null;
  return createPortal(
    <div className="wikilink-popup" role="listbox" aria-label="Link to note" style={{ left: place.left, top: place.top }} onMouseDown={(e) => e.preventDefault()}>
      {candidates.map((note, index) => (
        <div
          key={note.id}
          role="option"
          aria-selected={index === selected}
          className={`wikilink-popup__item${index === selected ? ' is-selected' : ''}`}
          onMouseEnter={() => setSelected(index)}
          onMouseDown={(event) => {
            event.preventDefault();
            insert(note.title);
          }}
        >
          {note.title || 'Untitled'}
        </div>
      ))}
      {candidates.length === 0 && createTitle && (
        <div
          role="option"
          aria-selected="true"
          className="wikilink-popup__item wikilink-popup__item--create is-selected"
          onMouseDown={(event) => {
            event.preventDefault();
            insert(createTitle);
          }}
        >
          Create “{createTitle}”
        </div>
      )}
      {candidates.length === 0 && !createTitle && <div className="wikilink-popup__hint">Type to search notes...</div>}
    </div>,
    document.body,
  );
}
