import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { FileTextIcon } from '../../shell/icons';
import { restoreFocus, trapTabKey } from '../../shell/focus';
import { useDismissLayer } from '../../shell/useDismissLayer';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { LockClosedIcon } from '../../storage/vaults/vaultIcons';
import { isContentLocked } from '../lock/contentLock';
import { openNote } from '../sidebar/noteOpening';
import { SearchIcon } from '../sidebar/sidebarIcons';
import { Highlighted } from './Highlighted';
import { resultDetail } from './resultText';
import { useNoteSearch } from './useNoteSearch';
import './search.css';

/** The dialog draws at most this many rows. */
export const QUICK_SEARCH_LIMIT = 20;

export interface QuickSearchDialogProps {
  open: boolean;
  /** Called on Escape, a click on the backdrop, and after a result was opened. */
  onClose: () => void;
  /** Whether the PIN was entered: otherwise locked notes show "Locked". Default false. */
  vaultUnlocked?: boolean;
}

/**
 * The quick search dialog (Meta+K): a field over the first 20 results of the whole vault. Arrow
 * keys move the selection, Enter opens it, Escape closes. Opening always starts empty.
 */
export function QuickSearchDialog({ open, onClose, vaultUnlocked = false }: QuickSearchDialogProps) {
  if (!open) return null;
  return createPortal(<QuickSearchCard onClose={onClose} vaultUnlocked={vaultUnlocked} />, document.body);
}

function QuickSearchCard({ onClose, vaultUnlocked }: { onClose: () => void; vaultUnlocked: boolean }) {
  const search = useNoteSearch();
  const folders = useWorkspaceStore((s) => s.folders);
  const [selected, setSelected] = useState(0);
  const cardRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const pressedBackdrop = useRef(false);
  const listId = useId();
  const shown = search.results.slice(0, QUICK_SEARCH_LIMIT);

  useDismissLayer({ active: true, outsidePress: false, refs: [cardRef], onDismiss: onClose });

  useEffect(() => {
    const before = document.activeElement;
    const timer = setTimeout(() => inputRef.current?.focus(), 50);
    return () => {
      clearTimeout(timer);
      restoreFocus(before);
    };
  }, []);

  useLayoutEffect(() => {
    listRef.current?.querySelector<HTMLElement>(`[data-index="${selected}"]`)?.scrollIntoView?.({ block: 'nearest' });
  }, [selected]);

  const choose = (noteId: string) => {
    onClose();
    openNote(noteId);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        setSelected((i) => Math.min(i + 1, Math.max(0, shown.length - 1)));
        break;
      case 'ArrowUp':
        event.preventDefault();
        setSelected((i) => Math.max(i - 1, 0));
        break;
      case 'Enter': {
        event.preventDefault();
        const result = shown[Math.min(selected, shown.length - 1)];
        if (result) choose(result.note.id);
        break;
      }
      case 'Escape':
        event.preventDefault();
        onClose();
        break;
    }
  };

  const onBackdropMouseDown = (event: MouseEvent) => {
    pressedBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdropClick = (event: MouseEvent) => {
    if (pressedBackdrop.current && event.target === event.currentTarget) onClose();
    pressedBackdrop.current = false;
  };

  const trimmed = search.query.trim();
  const empty = trimmed ? 'No notes found' : 'Start typing to search';
  const active = shown.length > 0 ? Math.min(selected, shown.length - 1) : -1;

  return (
    <div className="quick-search" onMouseDown={onBackdropMouseDown} onClick={onBackdropClick}>
      <div
        ref={cardRef}
        className="quick-search__card"
        role="dialog"
        aria-modal="true"
        aria-label="Search notes"
        onKeyDown={(event) => cardRef.current && trapTabKey(event.nativeEvent, cardRef.current)}
      >
        <div className="quick-search__field">
          <SearchIcon size={18} className="quick-search__icon" />
          <input
            ref={inputRef}
            type="text"
            className="quick-search__input"
            placeholder="Search notes..."
            aria-label="Search notes"
            role="combobox"
            aria-expanded="true"
            aria-controls={listId}
            aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
            autoComplete="off"
            spellCheck={false}
            value={search.query}
            onChange={(event) => {
              search.setQuery(event.target.value);
              setSelected(0);
            }}
            onKeyDown={onKeyDown}
          />
          {search.isSearching && <span className="search-spinner" role="status" aria-label="Searching" />}
          <kbd className="quick-search__hint">ESC</kbd>
        </div>
        {shown.length === 0 ? (
          <p className="quick-search__empty">{search.isSearching ? 'Searching...' : empty}</p>
        ) : (
          <ul ref={listRef} id={listId} role="listbox" aria-label="Notes" className="quick-search__list">
            {shown.map((result, i) => {
              const { note } = result;
              const detail = resultDetail(result, search.hasQuery, isContentLocked(note, folders, vaultUnlocked));
              return (
                <li
                  key={note.id}
                  id={`${listId}-${i}`}
                  data-index={i}
                  role="option"
                  aria-selected={i === active}
                  className={`quick-search__row${i === active ? ' quick-search__row--selected' : ''}`}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => choose(note.id)}
                >
                  <FileTextIcon size={16} className="quick-search__page" />
                  <span className="quick-search__text">
                    <span className="quick-search__title">
                      <Highlighted text={note.title || 'Untitled'} query={search.query} />
                    </span>
                    <span className="quick-search__detail">
                      {detail.kind === 'locked' ? (
                        <>
                          <LockClosedIcon size={12} /> Locked
                        </>
                      ) : detail.kind === 'snippet' ? (
                        <Highlighted text={detail.text} query={search.query} />
                      ) : (
                        detail.text
                      )}
                    </span>
                  </span>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
