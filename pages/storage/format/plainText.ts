// Plain text of a Markdown body for search and the one-line preview of note lists.

/** Removes every "<...>" tag in one pass; a "<" with no ">" after it stays (linear time). */
function removeTags(text: string): string {
  let out = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('<', from);
    if (open < 0) break;
    const close = text.indexOf('>', open + 1);
    if (close < 0) break;
    out += text.slice(from, open);
    from = close + 1;
  }
  return out + text.slice(from);
}

// An address may hold one level of parentheses, as in "photo (1).png".
const ADDRESS = String.raw`\((?:[^()\n]|\([^()\n]*\))*\)`;
const IMAGE = new RegExp(String.raw`!\[([^\]\n]*)\]` + ADDRESS, 'g');
const LINK = new RegExp(String.raw`\[([^\]\n]*)\]` + ADDRESS, 'g');

export function stripMarkdown(markdown: string): string {
  let text = markdown.replace(/\r\n/g, '\n');
  text = text.replace(/^#{1,6}[ \t]+/gm, '');
  text = text.replace(/^---$/gm, '');
  text = text.replace(/\*\*(.+?)\*\*/g, '$1');
  text = text.replace(/\*(.+?)\*/g, '$1');
  text = text.replace(/~~(.+?)~~/g, '$1');
  text = text.replace(/```[\s\S]*?```/g, '');
  text = text.replace(/`(.+?)`/g, '$1');
  text = text.replace(IMAGE, '$1');
  text = text.replace(LINK, '$1');
  text = removeTags(text);
  return text.replace(/\n{3,}/g, '\n\n').trim();
}

/**
 * One line of plain text, cut to `maxLength` characters plus "...". Characters are counted
 * as code points so an emoji is never cut in half.
 */
export function extractPreview(body: string, maxLength = 120): string {
  const text = stripMarkdown(body).replace(/\n+/g, ' ').trim();
  if (text.length <= maxLength) return text;
  const chars = Array.from(text);
  if (chars.length <= maxLength) return text;
  return chars.slice(0, maxLength).join('').trimEnd() + '...';
}
