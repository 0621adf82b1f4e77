/** Characters of context kept on each side of a search match. */
const CONTEXT = 40;

/**
 * The excerpt of `text` around a match at `index` of `length` characters: about 40 characters on
 * each side, widened or narrowed to the nearest word boundary, with "..." where text was cut.
 */
export function excerptAround(text: string, index: number, length: number): string {
  const matchEnd = index + length;
  const start = index - CONTEXT;
  const end = matchEnd + CONTEXT;

  let from = 0;
  if (start > 0) {
    const space = text.indexOf(' ', start);
    from = space !== -1 && space < index ? space + 1 : start;
  }

  let to = text.length;
  if (end < text.length) {
    const space = text.lastIndexOf(' ', end);
    to = space > matchEnd ? space : end;
  }

  const prefix = from > 0 ? '...' : '';
  const suffix = to < text.length ? '...' : '';
  return prefix + text.slice(from, to) + suffix;
}
