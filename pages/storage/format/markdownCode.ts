// Locates code in Markdown (fenced blocks and inline code spans) so that title detection and
// attachment path rewriting leave code samples exactly as the user wrote them.

const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const FENCE_CLOSE = /^ {0,3}(`{3,}|~{3,})[ \t]*\r?$/;

/** Follows fenced code blocks through the lines of a text, fed one line at a time in order. */
export class FenceTracker {
  private fence: string | null = null;

  /** True when `line` belongs to a fenced code block (fence lines included). */
  isFenced(line: string): boolean {
    if (this.fence === null) {
      const open = FENCE_OPEN.exec(line);
      // A backtick fence's info string may not hold backticks (that is inline code instead).
      if (!open || (open[1][0] === '`' && open[2].includes('`'))) return false;
      this.fence = open[1];
      return true;
    }
    const close = FENCE_CLOSE.exec(line);
    if (close && close[1][0] === this.fence[0] && close[1].length >= this.fence.length) this.fence = null;
    return true;
  }
}

/** For each line: true when it belongs to a fenced code block (fence lines included). */
export function fencedLineFlags(lines: readonly string[]): boolean[] {
  const fences = new FenceTracker();
  return lines.map((line) => fences.isFenced(line));
}

/** Marks inline code spans of one non-fenced stretch of text; spans never cross a blank line. */
export function markInlineCode(text: string, offset: number, mask: Uint8Array): void {
  const blankLines: number[] = [];
  for (const blank of text.matchAll(/\n[ \t]*\r?\n/g)) blankLines.push(blank.index);
  let nextBlank = 0;
  const runs = /`+/g;
  let run: RegExpExecArray | null;
  while ((run = runs.exec(text))) {
    let start = run.index;
    let size = run[0].length;
    if (start > 0 && text[start - 1] === '\\') {
      // An escaped backtick is literal; the rest of the run may still open a span.
      start += 1;
      size -= 1;
      if (size === 0) continue;
    }
    while (nextBlank < blankLines.length && blankLines[nextBlank] < start) nextBlank++;
    const limit = nextBlank < blankLines.length ? blankLines[nextBlank] : text.length;
    const closers = /`+/g;
    closers.lastIndex = start + size;
    let close: RegExpExecArray | null;
    while ((close = closers.exec(text)) && close.index < limit) {
      if (close[0].length === size) {
        const end = close.index + size;
        mask.fill(1, offset + start, offset + end);
        runs.lastIndex = end;
        break;
      }
    }
  }
}

/** One flag per UTF-16 unit of `markdown`: 1 where the text is code. */
export function codeMask(markdown: string): Uint8Array {
  const mask = new Uint8Array(markdown.length);
  // Every fence and span starts with a backtick or a tilde.
  if (!markdown.includes('`') && !markdown.includes('~')) return mask;
  const fences = new FenceTracker();
  // Start of the current run of non-fenced lines, or -1.
  let stretchStart = -1;
  for (let offset = 0; offset <= markdown.length; ) {
    let end = markdown.indexOf('\n', offset);
    if (end < 0) end = markdown.length;
    if (fences.isFenced(markdown.slice(offset, end))) {
      if (stretchStart >= 0) markInlineCode(markdown.slice(stretchStart, offset - 1), stretchStart, mask);
      stretchStart = -1;
      mask.fill(1, offset, end);
    } else if (stretchStart < 0) {
      stretchStart = offset;
    }
    offset = end + 1;
  }
  if (stretchStart >= 0) markInlineCode(markdown.slice(stretchStart), stretchStart, mask);
  return mask;
}

/** The text with every code character replaced by NUL: same length, so indexes still match. */
export function blankOutCode(markdown: string): string {
  const mask = codeMask(markdown);
  if (!mask.includes(1)) return markdown;
  let out = '';
  let i = 0;
  while (i < markdown.length) {
    const start = i;
    const code = mask[i];
    while (i < markdown.length && mask[i] === code) i++;
    out += code ? '\0'.repeat(i - start) : markdown.slice(start, i);
  }
  return out;
}
