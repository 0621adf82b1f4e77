/**
 * Escaping of ordinary text written into a note body, so that it reads back as the same text.
 *
 * Besides the characters every Markdown writer escapes (`\` `*` `_` `` ` `` `[` `]`, and a leading
 * `-`, `+ `, `=`, `#`, `>` or `1. ` that would start a block), this escapes what our reader would
 * otherwise turn into something else: `$` (math), `~` (strikethrough), `<` before a letter, `/`,
 * `!` or `?` (raw HTML, which the editor would drop) and `&` that spells a character reference.
 */

const ANYWHERE = /[\\*_`[\]$~]|<(?=[A-Za-z/!?])|&(?=#?[A-Za-z0-9]+;)/g;
const LINE_START = /^(?:[-=>]|\+(?= |$)|#{1,6}(?= |$)|\d+[.)](?= |$))/;

// A no-break space at the edge of a line would be trimmed away on reading.
const EDGE_NBSP = /^\u00a0+|\u00a0+$/g;

export function escapeMarkdownText(text: string): string {
  let escaped = text.replace(ANYWHERE, '\\$&').replace(EDGE_NBSP, (run) => '&nbsp;'.repeat(run.length));
  // A line of pipes and dashes after a line of text would turn the paragraph into a table.
  if (/^[ \t|:-]*$/.test(text) && text.includes('|') && text.includes('-')) escaped = escaped.replace(/\|/g, '\\|');
  const lead = LINE_START.exec(escaped);
  if (!lead) return escaped;
  const marker = lead[0];
  if (marker.length > 1 && /^\d/.test(marker)) {
    return `${marker.slice(0, -1)}\\${escaped.slice(marker.length - 1)}`;
  }
  return `\\${escaped}`;
}

/** A code fence longer than any backtick fence line inside `code` (so the code cannot close it). */
export function fenceFor(code: string): string {
  let longest = 2;
  for (const match of code.matchAll(/^ {0,3}(`{3,})/gm)) longest = Math.max(longest, match[1].length);
  return '`'.repeat(longest + 1);
}

/** A link or image address in Markdown form: `<>()` escaped, wrapped in `<…>` when it has spaces. */
export function markdownDestination(address: string): string {
  const escaped = address.replace(/[<>()]/g, '\\$&').replace(/\r?\n/g, '%0A');
  return /\s/.test(escaped) ? `<${escaped}>` : escaped;
}

/** A link or image title for `"…"`: quotes escaped, blank-line runs folded. */
export function markdownTitle(title: string | null): string {
  if (!title) return '';
  return ` "${title.replace(/(\n+\s*)+/g, '\n').replace(/["\\]/g, '\\$&')}"`;
}
