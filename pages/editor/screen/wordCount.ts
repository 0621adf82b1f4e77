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
  return { words, chars: text.length, minutes: Math.max(1, Math.round(words / WORDS_PER_MINUTE)) };
}

export function formatTextStats({ words, chars, minutes }: TextStats): string {
  return `${words} words · ${chars} chars · ${minutes} min read`;
}
