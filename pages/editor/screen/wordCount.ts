/** The word count line under the editor: words, characters and reading time. */

export const WORDS_PER_MINUTE = 238;

export interface TextStats {
  words: number;
  chars: number;
  minutes: number;
}

const WORD = /\S+/g;

/** Words are runs of non-whitespace; reading time is rounded and at least one minute. */
export function textStats(text: string): TextStats {
  let words = 0;
  WORD.lastIndex = 0;
  while (WORD.exec(text) !== null) words += 1;
  return statsOf(words, text.length);
}

export function statsOf(words: number, chars: number): TextStats {
  return { words, chars, minutes: Math.max(1, Math.round(words / WORDS_PER_MINUTE)) };
}

export function formatTextStats({ words, chars, minutes }: TextStats): string {
  return `${words} words · ${chars} chars · ${minutes} min read`;
}

/** Whether a character is white space as `\s` has it. */
const SPACE = /\s/;
const isSpaceAt = (text: string, i: number) => SPACE.test(text[i]);

/**
 * `textStats` for a text that changes a little at a time, as typing does: only the stretch that
 * differs from the previous text (widened to whole words) is counted again.
 */
export function createTextStatsCounter(): (text: string) => TextStats {
  let previous: string | null = null;
  let words = 0;
  return (text) => {
    if (previous === null) words = textStats(text).words;
    else if (text !== previous) words += changedWords(previous, text);
    previous = text;
    return statsOf(words, text.length);
  };
}

/** Compared a slice at a time first: the engine compares slices far faster than a loop does. */
const CHUNK = 1024;

/** Words of `next` less words of `previous`, counted over the stretch where the two differ. */
function changedWords(previous: string, next: string): number {
  const shorter = Math.min(previous.length, next.length);
  let start = 0;
  while (start + CHUNK <= shorter && previous.slice(start, start + CHUNK) === next.slice(start, start + CHUNK)) start += CHUNK;
  while (start < shorter && previous.charCodeAt(start) === next.charCodeAt(start)) start += 1;
  const rest = shorter - start;
  const endOf = (text: string, tail: number, length: number) => text.slice(text.length - tail - length, text.length - tail);
  let tail = 0;
  while (tail + CHUNK <= rest && endOf(previous, tail, CHUNK) === endOf(next, tail, CHUNK)) tail += CHUNK;
  while (tail < rest && previous.charCodeAt(previous.length - 1 - tail) === next.charCodeAt(next.length - 1 - tail)) tail += 1;
  // Out to white space (or the ends) on both sides, so that no word is cut at the edges.
  while (start > 0 && !isSpaceAt(next, start - 1)) start -= 1;
  while (tail > 0 && !isSpaceAt(next, next.length - tail)) tail -= 1;
  return textStats(next.slice(start, next.length - tail)).words - textStats(previous.slice(start, previous.length - tail)).words;
}
