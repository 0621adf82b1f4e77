import { memo, useMemo } from 'react';
import type { SearchResult } from '../../storage/cacheProvider';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { relativeTimeLabel } from '../notes/relativeTime';
import { useNoteStore } from '../notes/noteStore';
import { useNow } from '../notes/useNow';
import { isContentLocked } from '../lock/contentLock';
import { openNote } from '../sidebar/noteOpening';
import { LockClosedIcon } from '../../storage/vaults/vaultIcons';
import { useWindowedList } from '../sidebar/useWindowedList';
import { fixedRowOffsets } from '../sidebar/windowing';
import { Highlighted } from './Highlighted';
import { resultDetail } from './resultText';
import './search.css';

/** Height of one result row, its gap included. */
export const RESULT_ROW_HEIGHT = 90;

export interface SearchResultsListProps {
  results: SearchResult[];
  /** The text as typed; marks use it trimmed. */
  query: string;
  isSearching: boolean;
  /** Whether the PIN was entered: otherwise locked notes show "Locked". */
  vaultUnlocked: boolean;
  className?: string;
}

/**
 * The results of the sidebar's and the note list's search, drawn in a window: highlighted title,
 * snippet or preview, time. A click opens the note (and closes the drawers on narrow screens).
 */
export function SearchResultsList({ results, query, isSearching, vaultUnlocked, className }: SearchResultsListProps) {
  const activeNoteId = useNoteStore((s) => s.activeNoteId);
  const folders = useWorkspaceStore((s) => s.folders);
  const now = useNow();
  const offsets = useMemo(() => fixedRowOffsets(results.length, RESULT_ROW_HEIGHT), [results.length]);
  const list = useWindowedList<HTMLDivElement>(offsets);

  if (results.length === 0) {
    return <p className="search-results__empty">{isSearching ? 'Searching...' : 'No results found'}</p>;
  }

  const rows = [];
  for (let i = list.range.start; i < list.range.end; i++) {
    const result = results[i];
    const { note } = result;
    rows.push(
      <div key={note.id} role="listitem" className="search-result__slot" style={{ top: offsets[i], height: RESULT_ROW_HEIGHT }}>
        <SearchResultRow result={result} query={query} active={note.id === activeNoteId} hidden={isContentLocked(note, folders, vaultUnlocked)} now={now} />
      </div>,
    );
  }

  return (
    <div ref={list.ref} className={`search-results${className ? ` ${className}` : ''}`} aria-busy={isSearching}>
      <div role="list" aria-label="Search results" className="search-results__inner" style={{ height: list.totalHeight }}>
        {rows}
      </div>
    </div>
  );
}

interface SearchResultRowProps {
  result: SearchResult;
  query: string;
  active: boolean;
  hidden: boolean;
  now: Date;
}

const SearchResultRow = memo(function SearchResultRow({ result, query, active, hidden, now }: SearchResultRowProps) {
  const { note } = result;
  const detail = resultDetail(result, true, hidden);
  return (
    <button
      type="button"
      className={`search-result${active ? ' search-result--active' : ''}`}
      aria-current={active ? 'true' : undefined}
      onClick={() => openNote(note.id)}
    >
      <span className="search-result__title">
        <Highlighted text={note.title || 'Untitled'} query={query} />
      </span>
      <span className={`search-result__detail${detail.kind === 'locked' ? ' search-result__detail--locked' : ''}`}>
        {detail.kind === 'locked' ? (
          <>
            <LockClosedIcon size={12} /> Locked
          </>
        ) : detail.kind === 'snippet' ? (
          <Highlighted text={detail.text} query={query} />
        ) : (
          detail.text
        )}
      </span>
      <time className="search-result__time" dateTime={note.updatedAt}>
        {relativeTimeLabel(note.updatedAt, now)}
      </time>
    </button>
  );
});
