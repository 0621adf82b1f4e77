import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SearchResult } from '../../storage/cacheProvider';
import type { NoteMeta } from '../../storage/format/types';
import { createSearchRunner, type SearchRunnerOptions } from './searchRunner';

const result = (title: string): SearchResult => ({ note: { id: title, title } as NoteMeta, snippet: null });

/** A search whose answers the test releases by hand. */
function manualSearch() {
  const calls: { query: string; answer: (results: SearchResult[]) => void; fail: (error: Error) => void }[] = [];
  const search = vi.fn(
    (query: string) =>
      new Promise<SearchResult[]>((answer, fail) => {
        calls.push({ query, answer, fail });
      }),
  );
  return { calls, search };
}

function runner(options: Partial<SearchRunnerOptions> & Pick<SearchRunnerOptions, 'search'>) {
  return createSearchRunner({ isVaultOpen: () => true, ...options });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('search runner', () => {
  it('searches once, 200 ms after the last change, with the query as typed', async () => {
    const { calls, search } = manualSearch();
    const r = runner({ search });
    r.setQuery('m');
    await vi.advanceTimersByTimeAsync(150);
    r.setQuery('me');
    await vi.advanceTimersByTimeAsync(150);
    r.setQuery(' meet ');
    await vi.advanceTimersByTimeAsync(199);
    expect(search).not.toHaveBeenCalled();
    expect(r.getState().isSearching).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.map((c) => c.query)).toEqual([' meet ']);
    calls[0].answer([result('Weekly meeting')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(r.getState()).toEqual({ query: ' meet ', results: [result('Weekly meeting')], isSearching: false });
  });

  it('answers an empty or blank query at once, without searching', async () => {
    const { search } = manualSearch();
    const r = runner({ search });
    r.setQuery('a');
    r.setQuery('   ');
    expect(r.getState()).toEqual({ query: '   ', results: [], isSearching: false });
    await vi.advanceTimersByTimeAsync(1000);
    expect(search).not.toHaveBeenCalled();
  });

  it('drops an answer that arrives after a newer query was typed', async () => {
    const { calls, search } = manualSearch();
    const r = runner({ search });
    r.setQuery('mee');
    await vi.advanceTimersByTimeAsync(200);
    r.setQuery('meeting');
    await vi.advanceTimersByTimeAsync(200);
    calls[1].answer([result('new')]);
    await vi.advanceTimersByTimeAsync(0);
    calls[0].answer([result('old')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(r.getState().results).toEqual([result('new')]);
    // Clearing the field while a search runs: the late answer does not bring results back.
    r.setQuery('x');
    await vi.advanceTimersByTimeAsync(200);
    r.setQuery('');
    calls[2].answer([result('late')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(r.getState()).toEqual({ query: '', results: [], isSearching: false });
  });

  it.each([
    ['a failing search', { search: () => Promise.reject(new Error('IndexedDB refused')) }],
    ['no open vault', { search: vi.fn(async () => [result('x')]), isVaultOpen: () => false }],
  ])('gives an empty list for %s', async (_label, options: Partial<SearchRunnerOptions>) => {
    const r = runner(options as SearchRunnerOptions);
    r.setQuery('x');
    await vi.advanceTimersByTimeAsync(200);
    expect(r.getState()).toEqual({ query: 'x', results: [], isSearching: false });
    if (vi.isMockFunction(options.search)) expect(options.search).not.toHaveBeenCalled();
  });

  it('cancels a pending and a running search, and searches on afterwards', async () => {
    const { calls, search } = manualSearch();
    const r = runner({ search });
    const seen: string[] = [];
    r.subscribe(() => seen.push(`${r.getState().query}:${r.getState().isSearching}`));
    r.setQuery('a');
    r.cancel();
    await vi.advanceTimersByTimeAsync(500);
    expect(search).not.toHaveBeenCalled();
    expect(seen).toEqual(['a:true', 'a:false']);

    r.setQuery('ab');
    await vi.advanceTimersByTimeAsync(200);
    r.cancel();
    calls[0].answer([result('dropped')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(r.getState().results).toEqual([]);

    r.setQuery('abc');
    await vi.advanceTimersByTimeAsync(200);
    calls[1].answer([result('kept')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(r.getState()).toEqual({ query: 'abc', results: [result('kept')], isSearching: false });
  });
});
