import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { getStorageProvider, isStorageInitialized } from '../../storage/activeStorage';
import type { SearchResult } from '../../storage/cacheProvider';
import { useNoteStore } from '../notes/noteStore';
import { createSearchRunner } from './searchRunner';

export interface NoteSearch {
  /** The text as typed. */
  query: string;
  setQuery: (text: string) => void;
  /** With an empty trimmed query: every note of the note list, in its order, without snippets. */
  results: SearchResult[];
  isSearching: boolean;
  /** Whether the trimmed query is not empty. */
  hasQuery: boolean;
}

/** The search state of one search place; each caller has its own query and its own timer. */
export function useNoteSearch(): NoteSearch {
  const [runner] = useState(() =>
    createSearchRunner({
      search: (query) => getStorageProvider().searchNotes(query),
      isVaultOpen: isStorageInitialized,
    }),
  );
  useEffect(() => () => runner.cancel(), [runner]);
  const state = useSyncExternalStore(runner.subscribe, runner.getState);
  const notes = useNoteStore((s) => s.notes);
  const hasQuery = state.query.trim() !== '';
  const everyNote = useMemo(() => (hasQuery ? [] : notes.map((note) => ({ note, snippet: null }))), [hasQuery, notes]);
  return {
    query: state.query,
    setQuery: runner.setQuery,
    results: hasQuery ? state.results : everyNote,
    isSearching: state.isSearching,
    hasQuery,
  };
}
