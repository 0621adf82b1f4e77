// The query handling of one search place: a 200 ms wait after the last change, then one call
// to the vault's search. Framework-free; `useNoteSearch` wraps it for the screens.
import type { SearchResult } from '../../storage/cacheProvider';

export const SEARCH_DELAY_MS = 200;

export interface SearchRunnerState {
  /** The text as typed. */
  query: string;
  /** The answer for the last searched query; empty while the trimmed query is empty. */
  results: SearchResult[];
  /** True from a change of a non-empty query until its answer is stored. */
  isSearching: boolean;
}

export interface SearchRunnerOptions {
  /** The vault's search (the provider's `searchNotes`). */
  search: (query: string) => Promise<SearchResult[]>;
  /** Whether a vault is open; without one a search gives no results. */
  isVaultOpen: () => boolean;
  /** Default 200 ms. */
  delayMs?: number;
}

export interface SearchRunner {
  getState(): SearchRunnerState;
  setQuery(text: string): void;
  subscribe(listener: () => void): () => void;
  /**
   * Cancels the pending search and ignores the answer of a running one; the runner stays usable
   * (a screen shown again, or React's strict mode remounting it, searches on).
   */
  cancel(): void;
}

const INITIAL: SearchRunnerState = { query: '', results: [], isSearching: false };

export function createSearchRunner({ search, isVaultOpen, delayMs = SEARCH_DELAY_MS }: SearchRunnerOptions): SearchRunner {
  let state = INITIAL;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // Bumped by every change: an answer is stored only while its query is still the latest one,
  // so a slow search for "mee" never replaces the results of "meeting".
  let latest = 0;
  const listeners = new Set<() => void>();

  const set = (next: Partial<SearchRunnerState>) => {
    state = { ...state, ...next };
    for (const listener of listeners) listener();
  };

  const run = async (query: string, ticket: number) => {
    let results: SearchResult[] = [];
    if (isVaultOpen()) {
      try {
        results = await search(query);
      } catch {
        results = [];
      }
    }
    if (ticket === latest) set({ results, isSearching: false });
  };

  return {
    getState: () => state,

    setQuery(text) {
      clearTimeout(timer);
      const ticket = ++latest;
      if (text.trim() === '') {
        set({ query: text, results: [], isSearching: false });
        return;
      }
      set({ query: text, isSearching: true });
      // The query goes to the search exactly as typed; only the emptiness test trims it.
      timer = setTimeout(() => void run(text, ticket), delayMs);
    },

    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    cancel() {
      clearTimeout(timer);
      latest += 1;
      if (state.isSearching) set({ isSearching: false });
    },
  };
}
