/**
 * Raw HTML and other source the editor cannot hold faithfully (comments, `<kbd>`, `<sup>`,
 * `<div align="center">`, link reference definitions) travels through editor HTML as an opaque
 * element carrying the source, which the writer puts back unchanged:
 *
 *   <div data-raw-html="SOURCE"></div>     a block
 *   <span data-raw-html="SOURCE"></span>   inline (one tag or comment)
 *
 * HTML whose every element and attribute the editor keeps (the writer's own `<u>`, sized images,
 * tables kept as HTML, the app elements) is passed through as before.
 */
import { decodeEntities, escapeHtml } from './escape';

export const RAW_HTML_ATTRIBUTE = 'data-raw-html';

const NONE = new Set<string>();
const CELL = new Set(['colspan', 'rowspan']);
const LINK = new Set(['href', 'title', 'target', 'rel', 'class', 'data-wikilink', 'data-wikilink-title']);
const APP_DIV = new Set([
  'data-math-block', 'data-mermaid-block', 'data-callout', 'data-callout-type', 'data-toggle-block',
  'data-toggle-title', 'data-toggle-open', 'data-footnote-definition', 'data-footnote-label',
]);

/** Elements the editor reads back whole, with the attributes it keeps. */
const FAITHFUL: Record<string, Set<string>> = {
  p: NONE, br: NONE, strong: NONE, b: NONE, em: NONE, i: NONE, u: NONE, s: NONE, del: NONE,
  strike: NONE, pre: NONE, blockquote: NONE, h1: NONE, h2: NONE, h3: NONE, h4: NONE, h5: NONE,
  h6: NONE, thead: NONE, tbody: NONE, tr: NONE, label: NONE,
  hr: new Set(['data-divider-style']),
  code: new Set(['class']),
  ul: new Set(['data-type']),
  ol: new Set(['start']),
  li: new Set(['data-type', 'data-checked']),
  input: new Set(['type', 'checked']),
  table: new Set(['style']),
  colgroup: NONE,
  col: new Set(['style']),
  th: CELL,
  td: CELL,
  a: LINK,
  img: new Set(['src', 'alt', 'title', 'width']),
  span: new Set(['data-math-inline']),
  sup: new Set(['data-footnote-ref', 'data-footnote-label']),
  div: APP_DIV,
};

const VOID = new Set(['br', 'hr', 'img', 'input', 'col', 'wbr', 'area', 'source', 'embed', 'meta', 'link']);

const TAG =
  /<!--[\s\S]*?-->|<(\/?)([A-Za-z][A-Za-z0-9-]*)((?:\s+[^\s"'>/=]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?)*)\s*(\/?)>/g;
const ATTRIBUTE_NAME = /\s+([^\s"'>/=]+)(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?/g;

export interface HtmlTag {
  comment: boolean;
  closing: boolean;
  name: string;
  /** Known element with only attributes the editor keeps. */
  faithful: boolean;
  selfClosing: boolean;
}

function describe(match: RegExpExecArray): HtmlTag {
  if (match[0].startsWith('<!--')) return { comment: true, closing: false, name: '', faithful: false, selfClosing: true };
  const name = match[2].toLowerCase();
  const allowed = FAITHFUL[name];
  let faithful = allowed !== undefined;
  if (faithful && match[3]) {
    for (const attr of match[3].matchAll(ATTRIBUTE_NAME)) {
      if (!allowed.has(attr[1].toLowerCase())) faithful = false;
    }
  }
  if (match[1] && match[3]) faithful = false;
  // The editor has no plain superscript: only a footnote reference is one.
  if (name === 'sup' && !match[1] && !/\sdata-footnote-ref\b/i.test(match[3])) faithful = false;
  return { comment: false, closing: !!match[1], name, faithful, selfClosing: !!match[4] || VOID.has(name) };
}

/** The tag or comment `source` consists of, if it is exactly one. */
export function singleTag(source: string): HtmlTag | undefined {
  TAG.lastIndex = 0;
  const match = TAG.exec(source);
  return match && match.index === 0 && match[0].length === source.length ? describe(match) : undefined;
}

/**
 * Whether an HTML block reaches the editor whole: only faithful elements, each opened element
 * closed in the block and each closing tag opened in it, and no comment.
 */
export function isFaithfulHtmlBlock(source: string): boolean {
  const open: string[] = [];
  TAG.lastIndex = 0;
  for (let match = TAG.exec(source); match; match = TAG.exec(source)) {
    const tag = describe(match);
    if (!tag.faithful) return false;
    if (tag.closing) {
      if (open.pop() !== tag.name) return false;
    } else if (!tag.selfClosing) {
      open.push(tag.name);
    }
  }
  return open.length === 0;
}

/** The list separator the writer puts between two neighbouring lists. */
export function isEmptyComment(source: string): boolean {
  return /^\s*<!--\s*-->\s*$/.test(source);
}

export function rawHtmlBlock(source: string): string {
  return `<div ${RAW_HTML_ATTRIBUTE}="${escapeHtml(source)}"></div>\n`;
}

export function rawHtmlInline(source: string): string {
  return `<span ${RAW_HTML_ATTRIBUTE}="${escapeHtml(source)}"></span>`;
}

interface InlineHtmlToken {
  type: string;
  raw: string;
  text?: string;
  keepRaw?: boolean;
}

/**
 * Marks the inline HTML tokens of one run that the editor would drop or misread: comments,
 * unknown elements or attributes, and tags whose partner is missing from the run. A pair is
 * kept or passed together, so `</span>` of a formula still closes it.
 */
export function markRawInlineTags(tokens: InlineHtmlToken[]): void {
  const open: Array<{ token: InlineHtmlToken; tag: HtmlTag }> = [];
  for (const token of tokens) {
    if (token.type !== 'html') continue;
    const tag = singleTag(token.raw);
    if (!tag || tag.comment) {
      token.keepRaw = true;
    } else if (tag.closing) {
      let at = open.length - 1;
      while (at >= 0 && open[at].tag.name !== tag.name) at--;
      if (at < 0) {
        token.keepRaw = true;
        continue;
      }
      const [opener] = open.splice(at);
      const pass = opener.tag.faithful && tag.faithful;
      opener.token.keepRaw = !pass;
      token.keepRaw = !pass;
    } else if (tag.selfClosing) {
      token.keepRaw = !tag.faithful;
    } else {
      token.keepRaw = true;
      open.push({ token, tag });
    }
  }
}

const RAW_ELEMENT = /<(div|span) data-raw-html="([^"]*)"><\/\1>\n?/g;

/** Editor HTML with the kept source put back in place, for a live preview (sanitise it after). */
export function revealRawHtml(html: string): string {
  if (!html.includes(RAW_HTML_ATTRIBUTE)) return html;
  return html.replace(RAW_ELEMENT, (_whole, tag: string, source: string) => {
    const text = decodeEntities(source);
    // Kept Markdown (link definitions) shows nothing, as in any Markdown renderer.
    if (text.startsWith('[')) return '';
    return tag === 'div' ? `${text}\n` : text;
  });
}
