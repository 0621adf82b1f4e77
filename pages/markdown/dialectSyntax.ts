/**
 * Source syntax of the app's Markdown additions and the marked tokenizer extensions that read it.
 *
 *   $$ LaTeX $$                   block math (at a block start, may span lines, no `$` inside)
 *   $ LaTeX $                     inline math (one line, no `$` inside)
 *   [[Title]]                     wikilink (title is everything up to the first `]`)
 *   <!-- divider:STYLE -->\n---   styled divider (dashed, dotted, thick, double)
 *   <details data-toggle-block[ open]>\n<summary>Title</summary>\n\nBody\n\n</details>
 *                                 toggle block; the body is read as Markdown, nested toggles pair up
 *
 * Block extensions are tried before marked's own block rules (toggle, divider, math), inline ones
 * before its inline rules (wikilink, math). A top-level or quoted paragraph is cut where one of the
 * block constructs starts in mid-text, so `Before $$x$$ after` gives three blocks.
 */
import { Lexer, type TokenizerExtension, type TokenizerThis, type Tokens } from 'marked';
import { decodeEntities } from './escape';

/** What the writer puts after the box of an empty task item (`- [ ] &nbsp;`). */
export const EMPTY_TASK_TEXT = '&nbsp;';

export const BLOCK_MATH_PATTERN = /^\$\$([^$]+?)\$\$/;
export const INLINE_MATH_PATTERN = /^\$([^$\n]+?)\$/;
/** The `---` may carry more dashes or trailing spaces on its line; those belong to the divider. */
export const DIVIDER_PATTERN =
  /^<!-- divider:(dashed|dotted|thick|double) -->\n---(?:[ \t-]*(?=\n|$))?/;
const TOGGLE_HEAD = /^<details data-toggle-block(?:\s+open)?>\s*\n<summary>/;
const TOGGLE_OPEN_PREFIX = '<details data-toggle-block open>';
const SUMMARY_CLOSE = '</summary>';
const DETAILS_CLOSE = '</details>';
const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})/;

export interface ToggleMatch {
  raw: string;
  title: string;
  open: boolean;
  body: string;
}

/** Index of the line break before the `</details>` line that closes the toggle opened before `from`. */
function findToggleClose(src: string, from: number): number {
  let depth = 1;
  let fence: string | null = null;
  let pos = from;
  while (pos <= src.length) {
    const end = src.indexOf('\n', pos);
    const line = src.slice(pos, end < 0 ? src.length : end);
    if (fence !== null) {
      const closer = /^ {0,3}(`+|~+)[ \t]*$/.exec(line)?.[1];
      if (closer && closer[0] === fence[0] && closer.length >= fence.length) fence = null;
    } else {
      const open = FENCE_OPEN.exec(line);
      if (open && !(open[1][0] === '`' && line.slice(open[0].length).includes('`'))) {
        fence = open[1];
      } else if (line.startsWith(DETAILS_CLOSE)) {
        if (--depth === 0) return pos - 1;
      } else if (/^<details[\s>]/.test(line)) {
        depth++;
      }
    }
    if (end < 0) break;
    pos = end + 1;
  }
  return -1;
}

export function matchToggle(src: string): ToggleMatch | undefined {
  if (!src.startsWith('<details data-toggle-block')) return undefined;
  const head = TOGGLE_HEAD.exec(src);
  if (!head) return undefined;
  let titleEnd = src.indexOf(SUMMARY_CLOSE, head[0].length);
  let lineBreak = -1;
  while (titleEnd >= 0) {
    const after = titleEnd + SUMMARY_CLOSE.length;
    lineBreak = src.indexOf('\n', after);
    if (lineBreak < 0) return undefined;
    if (/^[ \t]*$/.test(src.slice(after, lineBreak))) break;
    titleEnd = src.indexOf(SUMMARY_CLOSE, after);
  }
  if (titleEnd < 0) return undefined;
  const bodyStart = lineBreak + 1;
  // Nested toggles pair up; without a balanced close, the first `</details>` line ends the body.
  let close = findToggleClose(src, bodyStart);
  if (close < 0) close = src.indexOf('\n' + DETAILS_CLOSE, bodyStart);
  if (close < 0) return undefined;
  return {
    raw: src.slice(0, close + 1 + DETAILS_CLOSE.length),
    title: decodeEntities(src.slice(head[0].length, titleEnd)),
    open: src.startsWith(TOGGLE_OPEN_PREFIX),
    body: close > bodyStart ? src.slice(bodyStart, close).replace(/^[ \t\n]+|[ \t\n]+$/g, '') : '',
  };
}

/** Wikilink `[[title]]`: the title runs to the first `]`, which must be doubled. */
export function matchWikiLink(src: string): { raw: string; title: string } | undefined {
  if (src.charCodeAt(0) !== 91 || src.charCodeAt(1) !== 91) return undefined;
  const close = src.indexOf(']', 2);
  if (close <= 2 || src.charCodeAt(close + 1) !== 93) return undefined;
  return { raw: src.slice(0, close + 2), title: src.slice(2, close) };
}

function startsBlockConstruct(src: string): boolean {
  return BLOCK_MATH_PATTERN.test(src) || DIVIDER_PATTERN.test(src) || matchToggle(src) !== undefined;
}

const PARAGRAPH = Lexer.rules.block.gfm.paragraph;
const CUT_CANDIDATE = /\\[\s\S]|`+|\$\$|<!-- divider:|<details/g;

/** Index of the closing run of exactly `length` backticks at or after `from`, or -1. */
function closingBackticks(text: string, from: number, length: number): number {
  const run = '`'.repeat(length);
  let at = text.indexOf(run, from);
  while (at >= 0) {
    let end = at + length;
    while (text.charCodeAt(end) === 96) end++;
    if (end - at === length) return at;
    at = text.indexOf(run, end);
  }
  return -1;
}

let blockSource = '';

/**
 * marked tries its setext heading rule right before it computes the paragraph cut, with the same
 * source; we keep that source so the cut search sees the paragraph's first character too (an
 * opening backtick or backslash changes what follows).
 */
export function rememberBlockSource(src: string): false {
  blockSource = src;
  return false;
}

/**
 * Paragraph cut point: the first place in the paragraph (outside code spans and escapes) where a
 * block construct really starts. marked hands us the paragraph source minus its first character.
 */
function findParagraphCut(this: TokenizerThis, rest: string): number | undefined {
  if (!this.lexer.state.top) return undefined;
  // Without the full source, index 0 of `rest` may be escaped: never cut there.
  const known = blockSource.length === rest.length + 1;
  const src = known ? blockSource : rest;
  const offset = known ? -1 : 0;
  const text = src.slice(0, PARAGRAPH.exec(src)?.[0].length ?? 0);
  if (!text.includes('$$') && !text.includes('<!-- divider:') && !text.includes('<details')) return undefined;
  CUT_CANDIDATE.lastIndex = 0;
  for (let m = CUT_CANDIDATE.exec(text); m; m = CUT_CANDIDATE.exec(text)) {
    const found = m[0];
    if (found[0] === '\\') continue;
    if (found[0] === '`') {
      const close = closingBackticks(text, m.index + found.length, found.length);
      if (close >= 0) CUT_CANDIDATE.lastIndex = close + found.length;
      continue;
    }
    if (m.index > 0 && startsBlockConstruct(src.slice(m.index))) return m.index + offset;
  }
  return undefined;
}

/** Toggles nested deeper than this are left to the HTML reader, so no input exhausts the stack. */
const MAX_TOGGLE_DEPTH = 64;
let toggleDepth = 0;

/** Lexes a nested block body as a top-level document (paragraphs cut, dialect applies). */
export function lexBody(lexer: TokenizerThis['lexer'], body: string): Tokens.Generic[] {
  const { top, inBlockquote } = lexer.state;
  lexer.state.top = true;
  lexer.state.inBlockquote = false;
  try {
    return lexer.blockTokens(body, []);
  } finally {
    lexer.state.top = top;
    lexer.state.inBlockquote = inBlockquote;
  }
}

export const toggleBlockExtension: TokenizerExtension = {
  name: 'toggleBlock',
  level: 'block',
  start: findParagraphCut,
  tokenizer(src) {
    if (src.charCodeAt(0) !== 60 || toggleDepth >= MAX_TOGGLE_DEPTH) return undefined;
    const match = matchToggle(src);
    if (!match) return undefined;
    toggleDepth++;
    try {
      const tokens = lexBody(this.lexer, match.body);
      return { type: 'toggleBlock', raw: match.raw, title: match.title, open: match.open, tokens };
    } finally {
      toggleDepth--;
    }
  },
};

export const styledDividerExtension: TokenizerExtension = {
  name: 'styledDivider',
  level: 'block',
  tokenizer(src) {
    if (src.charCodeAt(0) !== 60) return undefined;
    const match = DIVIDER_PATTERN.exec(src);
    return match ? { type: 'styledDivider', raw: match[0], style: match[1] } : undefined;
  },
};

export const blockMathExtension: TokenizerExtension = {
  name: 'mathBlock',
  level: 'block',
  tokenizer(src) {
    if (src.charCodeAt(0) !== 36) return undefined;
    const match = BLOCK_MATH_PATTERN.exec(src);
    return match ? { type: 'mathBlock', raw: match[0], latex: match[1].trim() } : undefined;
  },
};

export const wikiLinkExtension: TokenizerExtension = {
  name: 'wikiLink',
  level: 'inline',
  start: (src) => {
    const at = src.indexOf('[[');
    return at < 0 ? undefined : at;
  },
  tokenizer(src) {
    const match = matchWikiLink(src);
    return match ? { type: 'wikiLink', raw: match.raw, title: match.title } : undefined;
  },
};

export const inlineMathExtension: TokenizerExtension = {
  name: 'mathInline',
  level: 'inline',
  start: (src) => {
    const at = src.indexOf('$');
    return at < 0 ? undefined : at;
  },
  tokenizer(src) {
    if (src.charCodeAt(0) !== 36) return undefined;
    const match = INLINE_MATH_PATTERN.exec(src);
    return match ? { type: 'mathInline', raw: match[0], latex: match[1] } : undefined;
  },
};

const MATH_FOR_MASK = /\$[^$\n]+?\$/g;

/** Inline math masked for marked's emphasis scan (which passes code spans and escapes already
 * masked); the length is kept. */
export function maskInlineMath(masked: string): string {
  if (!masked.includes('$')) return masked;
  return masked.replace(MATH_FOR_MASK, (math) => '$' + 'a'.repeat(math.length - 2) + '$');
}

/** Callout marker at the start of a block quote's inner text, with the blank space after it. */
export const CALLOUT_MARKER = /^[ \t\n]*\[!(note|tip|important|warning|caution)\][ \t\n]*/i;

