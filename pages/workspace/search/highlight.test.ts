import { describe, expect, it } from 'vitest';
import { splitHighlight } from './highlight';

/** Runs written compactly: marked runs in brackets. */
const show = (text: string, query: string) =>
  splitHighlight(text, query)
    .map((run) => (run.marked ? `[${run.text}]` : run.text))
    .join('');

describe('splitHighlight', () => {
  it.each([
    ['Weekly meeting', 'Meet', 'Weekly [meet]ing'],
    ['Meet the MEETING', 'meet', '[Meet] the [MEET]ING'],
    ['no match here', 'xyz', 'no match here'],
    ['padded query', '  query ', 'padded [query]'],
    ['anything', '   ', 'anything'],
    ['anything', '', 'anything'],
    // Pattern characters are plain text.
    ['call f(x) now', 'f(x', 'call [f(x]) now'],
    ['a*b and ab', 'a*b', '[a*b] and ab'],
    ['cost $5.00 or 5x00', '5.00', 'cost $[5.00] or 5x00'],
    ['[link] and \\d', '[link]', '[[link]] and \\d'],
    ['a|b|c', '|', 'a[|]b[|]c'],
    ['back\\slash', '\\s', 'back[\\s]lash'],
    ['^start$', '^start$', '[^start$]'],
    // Non-overlapping, from the left.
    ['aaa', 'aa', '[aa]a'],
    ['aaaa', 'aa', '[aa][aa]'],
    ['abababa', 'aba', '[aba]b[aba]'],
    // Unicode.
    ['Café CAFÉ', 'café', '[Café] [CAFÉ]'],
    ['ÄPFEL und äpfel', 'äpfel', '[ÄPFEL] und [äpfel]'],
    ['Straße', 'STRASSE', 'Straße'],
    ['🙂 smile 🙂', '🙂', '[🙂] smile [🙂]'],
    ['İstanbul', 'i̇stan', '[İstan]bul'],
    ['İstanbul', 'stan', 'İ[stan]bul'],
    ['ΟΔΥΣΣΕΑΣ', 'δυσ', 'Ο[ΔΥΣ]ΣΕΑΣ'],
  ])('marks %j for %j as %j', (text, query, expected) => {
    expect(show(text, query)).toBe(expected);
  });

  it('always gives the text back when the runs are joined', () => {
    for (const [text, query] of [
      ['İİİ', 'i'],
      ['x̌İy', '̇'],
      ['Weekly meeting', 'e'],
    ]) {
      expect(splitHighlight(text, query).map((run) => run.text).join('')).toBe(text);
    }
  });

  it('gives no runs for an empty text', () => {
    expect(splitHighlight('', 'a')).toEqual([]);
  });

  it('marks every occurrence in a huge text', () => {
    const runs = splitHighlight('ab '.repeat(50_000), 'B');
    expect(runs.filter((run) => run.marked)).toHaveLength(50_000);
    expect(runs[1]).toEqual({ text: 'b', marked: true });
  });
});
