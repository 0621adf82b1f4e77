// Splitting a text at the occurrences of a search query, for marking them on screen.

export interface HighlightRun {
  text: string;
  marked: boolean;
}

interface Folded {
  /** The text lower-cased one code point at a time. */
  text: string;
  /** For each unit of `text`: where its code point starts and ends in the original. */
  start: number[];
  end: number[];
}

// Per code point, so that every folded unit can be traced back to the original text even where
// lower-casing changes the length ("İ" becomes two units).
function fold(text: string): Folded {
  let out = '';
  const start: number[] = [];
  const end: number[] = [];
  let at = 0;
  for (const ch of text) {
    const lower = ch.toLowerCase();
    for (let i = 0; i < lower.length; i++) {
      start.push(at);
      end.push(at + ch.length);
    }
    out += lower;
    at += ch.length;
  }
  return { text: out, start, end };
}

/**
 * `text` split at every occurrence of the trimmed `query`, letter case ignored and the query's
 * characters taken literally; occurrences do not overlap and are found from the left. An empty
 * trimmed query leaves the text as one unmarked run. Joining the runs gives `text` back.
 */
export function splitHighlight(text: string, query: string): HighlightRun[] {
  const needle = fold(query.trim()).text;
  if (needle === '' || text === '') return text === '' ? [] : [{ text, marked: false }];
  const folded = fold(text);
  const runs: HighlightRun[] = [];
  let plainFrom = 0;
  let searchFrom = 0;
  for (;;) {
    const hit = folded.text.indexOf(needle, searchFrom);
    if (hit === -1) break;
    const from = folded.start[hit];
    const to = folded.end[hit + needle.length - 1];
    if (from > plainFrom) runs.push({ text: text.slice(plainFrom, from), marked: false });
    runs.push({ text: text.slice(from, to), marked: true });
    plainFrom = to;
    // Continue after the whole code point the match ended in.
    searchFrom = hit + needle.length;
    while (searchFrom < folded.text.length && folded.start[searchFrom] < to) searchFrom++;
  }
  if (plainFrom < text.length) runs.push({ text: text.slice(plainFrom), marked: false });
  return runs;
}
