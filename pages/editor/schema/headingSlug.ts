/**
 * Slug of a heading for in-note `#` links: lower-cased and trimmed, characters other than letters,
 * digits, `_`, whitespace and `-` removed, whitespace runs turned into `-`.
 */
export function headingSlug(text: string): string {
  return text
    .toLowerCase()
    .trim()
    .replace(/[^\p{L}\p{N}_\s-]/gu, '')
    .replace(/\s+/g, '-');
}

/** The address a non-anchor link opens: web and mail addresses as they are, others as https. */
export function externalLinkAddress(href: string): string {
  return /^(?:https?:\/\/|mailto:)/i.test(href) ? href : `https://${href}`;
}
