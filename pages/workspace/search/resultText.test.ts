import { describe, expect, it } from 'vitest';
import type { SearchResult } from '../../storage/cacheProvider';
import { meta } from '../sidebar/testNotes';
import { resultDetail } from './resultText';

const result = (preview: string, snippet: string | null): SearchResult => ({ note: meta('n', { preview }), snippet });

describe('resultDetail', () => {
  it.each([
    ['a snippet when there is a query', result('Preview', '...the match...'), true, false, { kind: 'snippet', text: '...the match...' }],
    ['the preview for a tag or title match', result('Preview text', null), true, false, { kind: 'preview', text: 'Preview text' }],
    ['the preview without a query', result('Preview', 'ignored'), false, false, { kind: 'preview', text: 'Preview' }],
    ['"No content" for an empty preview', result('', null), true, false, { kind: 'preview', text: 'No content' }],
    ['"Locked" for a hidden note, whatever it holds', result('Secret', 'secret words'), true, true, { kind: 'locked' }],
  ])('shows %s', (_label, input, hasQuery, hidden, expected) => {
    expect(resultDetail(input, hasQuery, hidden)).toEqual(expected);
  });

  it('cuts the preview at 60 characters without splitting a character', () => {
    const text = 'x'.repeat(59) + '🙂' + 'tail';
    expect(resultDetail(result(text, null), false, false)).toEqual({ kind: 'preview', text: 'x'.repeat(59) + '🙂' });
    expect(resultDetail(result('y'.repeat(80), null), false, false)).toEqual({ kind: 'preview', text: 'y'.repeat(60) });
  });
});
