/**
 * Footnotes as GitHub writes them:
 *
 *   A claim[^1].                 reference  -> <sup data-footnote-ref data-footnote-label="1">1</sup>
 *   [^1]: The source.            definition -> <div data-footnote-definition data-footnote-label="1">…</div>
 *       More of the note.        (indented lines, and lines right after it, belong to it)
 */
import type { TokenizerExtension } from 'marked';
import { lexBody } from './dialectSyntax';

export const FOOTNOTE_REF_PATTERN = /^\[\^([^\]\s]+)\]/;
const DEFINITION_HEAD = /^ {0,3}\[\^([^\]\s]+)\]:[ \t]*/;
/** A line that starts a block of its own rather than continuing a definition's text. */
const BLOCK_START = /^ {0,3}(?:[#>|<]|[-*+][ \t]|\d{1,9}[.)][ \t]|```|~~~|\[\^[^\]\s]+\]:|(?:[-*_][ \t]*){3,}$)/;

export interface FootnoteDefinitionMatch {
  raw: string;
  label: string;
  body: string;
}

export function matchFootnoteDefinition(src: string): FootnoteDefinitionMatch | undefined {
  const head = DEFINITION_HEAD.exec(src);
  if (!head) return undefined;
  const lines = src.slice(head[0].length).split('\n');
  const body = [lines[0]];
  let last = 0;
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i];
    if (!line.trim()) continue;
    const indented = /^(?: {4}|\t)/.test(line);
    // After a blank line only indented lines continue it; before one, any line of running text.
    if (!indented && (i > last + 1 || BLOCK_START.test(line))) break;
    while (body.length < i) body.push('');
    body.push(indented ? line.replace(/^(?: {4}|\t)/, '') : line);
    last = i;
  }
  const raw = head[0] + lines.slice(0, last + 1).join('\n');
  return { raw, label: head[1], body: body.join('\n').trim() };
}

export const footnoteDefinitionExtension: TokenizerExtension = {
  name: 'footnoteDefinition',
  level: 'block',
  tokenizer(src) {
    if (!src.startsWith('[^') && !/^ {1,3}\[\^/.test(src)) return undefined;
    const match = matchFootnoteDefinition(src);
    if (!match) return undefined;
    return {
      type: 'footnoteDefinition',
      raw: match.raw,
      label: match.label,
      tokens: lexBody(this.lexer, match.body),
    };
  },
};

export const footnoteRefExtension: TokenizerExtension = {
  name: 'footnoteRef',
  level: 'inline',
  start: (src) => {
    const at = src.indexOf('[^');
    return at < 0 ? undefined : at;
  },
  tokenizer(src) {
    const match = FOOTNOTE_REF_PATTERN.exec(src);
    return match ? { type: 'footnoteRef', raw: match[0], label: match[1] } : undefined;
  },
};
