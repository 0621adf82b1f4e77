/** Escaping helpers shared by the two converters. */

const HTML_ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};
const HTML_SPECIAL = /[&<>"']/;
const HTML_SPECIAL_ALL = /[&<>"']/g;

/** Escapes text for use as HTML text or a quoted attribute value. */
export function escapeHtml(value: string): string {
  return HTML_SPECIAL.test(value) ? value.replace(HTML_SPECIAL_ALL, (c) => HTML_ESCAPES[c]) : value;
}

const LOOSE_AMPERSAND = /&(?!#?\w+;)/g;
const ATTR_SPECIAL = /[<>"']/g;

/**
 * Escapes a link or image address for an attribute, leaving character references as they are
 * (Markdown decodes them in addresses, so `&amp;` in the source means `&`).
 */
export function escapeUrlAttribute(value: string): string {
  return value.replace(LOOSE_AMPERSAND, '&amp;').replace(ATTR_SPECIAL, (c) => HTML_ESCAPES[c]);
}

const NAMED_ENTITIES: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  nbsp: '\u00a0',
};
const ENTITY = /&(?:#(\d{1,7})|#[xX]([0-9a-fA-F]{1,6})|([a-zA-Z]+));/g;

/** Decodes numeric references and the few named ones our writer produces; others stay as text. */
export function decodeEntities(value: string): string {
  if (!value.includes('&')) return value;
  return value.replace(ENTITY, (whole, dec: string, hex: string, name: string) => {
    if (name) return NAMED_ENTITIES[name] ?? whole;
    const code = dec ? Number.parseInt(dec, 10) : Number.parseInt(hex, 16);
    if (code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return '\ufffd';
    return String.fromCodePoint(code);
  });
}

const ASCII_PUNCTUATION = /[!-/:-@[-`{-~]/g;

/**
 * Makes text safe to stand between raw inline HTML tags in Markdown: every ASCII punctuation
 * character gets a backslash (so no Markdown or dialect syntax is seen and `<`/`&` come out as
 * text), line breaks become character references so they stay inside one line.
 */
export function escapeInlineMarkdownText(value: string): string {
  return value.replace(ASCII_PUNCTUATION, '\\$&').replace(/\r?\n/g, '&#10;');
}
