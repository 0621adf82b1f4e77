// Plain text of a Markdown body for search and the one-line preview of note lists. Each step
// is the replacement its comment names, done by jumping from mark to mark (`indexOf`) rather
// than by a regular expression: the same result in linear time, and several times faster in
// the desktop web view. A preview looks at the start of a long body only.

const ODD_BREAK = /[\r\u2028\u2029]/;
const isLineBreak = (code: number) => code === 10 || code === 13 || code === 0x2028 || code === 0x2029;

/**
 * The next index of `search` at or after a position, for positions that only grow: each
 * search continues where the last one ended, so a whole pass stays linear.
 */
function nextIndexOf(text: string, search: string): (from: number) => number {
  let found = -1;
  return (from) => {
    if (found < from && found !== Infinity) {
      const at = text.indexOf(search, from);
      found = at < 0 ? Infinity : at;
    }
    return found;
  };
}

/**
 * The next line break (as `.` and `^`/`$` in regular expressions know them) at or after a
 * position. `oddBreaks`: whether the text may hold "\r", U+2028 or U+2029 besides "\n".
 */
function nextLineBreakOf(text: string, oddBreaks: boolean): (from: number) => number {
  if (!oddBreaks) return nextIndexOf(text, '\n');
  const finders = ['\n', '\r', '\u2028', '\u2029'].map((c) => nextIndexOf(text, c));
  return (from) => {
    let nearest = Infinity;
    for (const find of finders) nearest = Math.min(nearest, find(from));
    return nearest;
  };
}

/** `text.replace(/^#{1,6}[ \t]+/gm, '')`. */
function removeHeadingMarks(text: string): string {
  let out = '';
  let from = 0;
  let at = text.indexOf('#');
  while (at >= 0) {
    let end = at;
    while (text.charCodeAt(end) === 35) end++;
    const after = text.charCodeAt(end);
    if ((at === 0 || isLineBreak(text.charCodeAt(at - 1))) && end - at <= 6 && (after === 32 || after === 9)) {
      out += text.slice(from, at);
      while (text[end] === ' ' || text[end] === '\t') end++;
      from = end;
    }
    at = text.indexOf('#', end);
  }
  return out + text.slice(from);
}

/** `text.replace(/^---$/gm, '')`. */
function removeRuleLines(text: string): string {
  let out = '';
  let from = 0;
  let at = text.indexOf('---');
  while (at >= 0) {
    const atLineStart = at === 0 || isLineBreak(text.charCodeAt(at - 1));
    if (atLineStart && (at + 3 === text.length || isLineBreak(text.charCodeAt(at + 3)))) {
      out += text.slice(from, at);
      from = at + 3;
      at = text.indexOf('---', from);
    } else {
      at = text.indexOf('---', at + 1);
    }
  }
  return out + text.slice(from);
}

/** `text.replace(/M(.+?)M/g, '$1')` for the literal mark M: the marks around text on one line go. */
function unwrapPairs(text: string, mark: string, oddBreaks: boolean): string {
  let at = text.indexOf(mark);
  if (at < 0) return text;
  let out = '';
  let from = 0;
  const nextMark = nextIndexOf(text, mark);
  const nextBreak = nextLineBreakOf(text, oddBreaks);
  while (at >= 0) {
    const start = at + mark.length;
    const close = nextMark(start + 1);
    if (close !== Infinity && nextBreak(start) >= close) {
      out += text.slice(from, at) + text.slice(start, close);
      from = close + mark.length;
      at = text.indexOf(mark, from);
    } else {
      at = text.indexOf(mark, at + 1);
    }
  }
  return out + text.slice(from);
}

/** `text.replace(/```[\s\S]*?```/g, '')`; `unclosed` when a "```" is left without its closing one. */
function removeFences(text: string): { text: string; unclosed: boolean } {
  let out = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('```', from);
    if (open < 0) return { text: out + text.slice(from), unclosed: false };
    const close = text.indexOf('```', open + 3);
    if (close < 0) return { text: out + text.slice(from), unclosed: true };
    out += text.slice(from, open);
    from = close + 3;
  }
}

/** `text.replace(/\n{3,}/g, '\n\n')`. */
function collapseBlankLines(text: string): string {
  let out = '';
  let from = 0;
  for (let at = text.indexOf('\n\n\n'); at >= 0; at = text.indexOf('\n\n\n', from)) {
    let end = at + 3;
    while (text.charCodeAt(end) === 10) end++;
    out += text.slice(from, at) + '\n\n';
    from = end;
  }
  return out + text.slice(from);
}

/** Removes every "<...>" tag in one pass; a "<" with no ">" after it stays (linear time). */
function removeTags(text: string): { text: string; unclosed: boolean } {
  let out = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('<', from);
    if (open < 0) return { text: out + text.slice(from), unclosed: false };
    const close = text.indexOf('>', open + 1);
    if (close < 0) return { text: out + text.slice(from), unclosed: true };
    out += text.slice(from, open);
    from = close + 1;
  }
}

// An address may hold one level of parentheses, as in "photo (1).png".
const ADDRESS = /\((?:[^()\n]|\([^()\n]*\))*\)/y;

/**
 * `text.replace(/<opener>([^\]\n]*)\]<address>/g, '$1')` for the opener "[" or "![", without the
 * regular expression's quadratic time on a line full of openers that never close: every opener
 * before the same "]" or line end shares one outcome, so each is tried once.
 */
function replaceBracketed(text: string, opener: string): string {
  let out = '';
  let from = 0;
  const nextClose = nextIndexOf(text, ']');
  const nextLineEnd = nextIndexOf(text, '\n');
  let at = text.indexOf(opener);
  while (at >= 0) {
    const start = at + opener.length;
    const close = nextClose(start);
    const stop = Math.min(close, nextLineEnd(start));
    if (stop === Infinity) break;
    if (stop === close) {
      ADDRESS.lastIndex = stop + 1;
      if (ADDRESS.test(text)) {
        out += text.slice(from, at) + text.slice(start, stop);
        from = ADDRESS.lastIndex;
        at = text.indexOf(opener, from);
        continue;
      }
    }
    at = text.indexOf(opener, stop);
  }
  return out + text.slice(from);
}

/** Steps 1 to 8 of the plain text; `unclosed` when a fence or tag is left open at the end. */
function stripSteps(markdown: string): { text: string; unclosed: boolean } {
  let text = markdown.includes('\r\n') ? markdown.replace(/\r\n/g, '\n') : markdown;
  const oddBreaks = ODD_BREAK.test(text);
  text = removeHeadingMarks(text);
  text = removeRuleLines(text);
  text = unwrapPairs(text, '**', oddBreaks);
  text = unwrapPairs(text, '*', oddBreaks);
  text = unwrapPairs(text, '~~', oddBreaks);
  const fences = removeFences(text);
  text = unwrapPairs(fences.text, '`', oddBreaks);
  text = replaceBracketed(text, '![');
  text = replaceBracketed(text, '[');
  const tags = removeTags(text);
  return { text: tags.text, unclosed: fences.unclosed || tags.unclosed };
}

export function stripMarkdown(markdown: string): string {
  return collapseBlankLines(stripSteps(markdown).text).trim();
}

const NOT_SPACE = /\S/g;

/** The first `maxLength` characters of the one-line preview, and whether more follow. */
function previewStart(plaintext: string, maxLength: number): { text: string; cut: boolean } {
  NOT_SPACE.lastIndex = 0;
  if (!NOT_SPACE.test(plaintext)) return { text: '', cut: false };
  let at = NOT_SPACE.lastIndex - 1;
  let out = '';
  let run = at;
  let count = 0;
  while (at < plaintext.length && count < maxLength) {
    const code = plaintext.charCodeAt(at);
    if (code === 10) {
      out += plaintext.slice(run, at) + ' ';
      while (plaintext.charCodeAt(at) === 10) at++;
      run = at;
    } else {
      const pair = code >= 0xd800 && code <= 0xdbff && (plaintext.charCodeAt(at + 1) & 0xfc00) === 0xdc00;
      at += pair ? 2 : 1;
    }
    count++;
  }
  out += plaintext.slice(run, at);
  NOT_SPACE.lastIndex = at;
  return { text: out.trimEnd(), cut: at < plaintext.length && NOT_SPACE.test(plaintext) };
}

/**
 * The preview of a plain text: line breaks as single spaces, trimmed, cut after `maxLength`
 * characters with "..." when longer. Characters are code points, so an emoji is never cut in
 * half; only the start of the text is looked at.
 */
export function previewOfPlainText(plaintext: string, maxLength = 120): string {
  const start = previewStart(plaintext, maxLength);
  return start.cut ? start.text + '...' : start.text;
}

/** Bodies longer than this get their preview from a prefix when the prefix is enough. */
const PREVIEW_PREFIX = 200;

/** One line of plain text, cut to `maxLength` characters plus "...". */
export function extractPreview(body: string, maxLength = 120): string {
  const lineEnd = body.length > PREVIEW_PREFIX ? body.indexOf('\n', PREVIEW_PREFIX) : -1;
  if (lineEnd >= 0) {
    // Whole lines, and no fence or tag left open that later text could close: the plain text
    // of the prefix is the start of the plain text of the body.
    const prefix = stripSteps(body.slice(0, lineEnd + 1));
    if (!prefix.unclosed) {
      const start = previewStart(prefix.text, maxLength);
      if (start.cut) return start.text + '...';
    }
  }
  return previewOfPlainText(stripMarkdown(body), maxLength);
}
