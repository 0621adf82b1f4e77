// The texts of a search result row.
import type { SearchResult } from '../../storage/cacheProvider';

/** Characters of a note's preview shown when a result has no snippet. */
export const PREVIEW_CHARS = 60;

export type ResultDetail = { kind: 'locked' } | { kind: 'snippet'; text: string } | { kind: 'preview'; text: string };

/**
 * What a result row shows under its title: "Locked" for a hidden note, else the snippet when
 * there is a query and one, else the first 60 characters of the preview ("No content" when empty).
 */
export function resultDetail(result: SearchResult, hasQuery: boolean, hidden: boolean): ResultDetail {
  if (hidden) return { kind: 'locked' };
  if (hasQuery && result.snippet) return { kind: 'snippet', text: result.snippet };
  // Whole code points: a cut through a surrogate pair would draw a broken glyph.
  const preview = Array.from(result.note.preview).slice(0, PREVIEW_CHARS).join('');
  return { kind: 'preview', text: preview || 'No content' };
}
