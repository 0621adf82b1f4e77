// Locating fenced and inline code in Markdown.
import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { blankOutCode, codeMask, fencedLineFlags, markInlineCode } from './markdownCode';

// Shows code as "#" so the expectations stay readable.
const shown = (markdown: string) => blankOutCode(markdown).replace(/\0/g, '#');

describe('blankOutCode', () => {
  it.each([
    ['a backtick fence', 'a\n```js\nx\n```\nb', 'a\n#####\n#\n###\nb'],
    ['a tilde fence', '~~~\nx\n~~~\nb', '###\n#\n###\nb'],
    ['an unclosed fence up to the end', 'a\n```\nx\ny', 'a\n###\n#\n#'],
    ['a fence closed only by a long enough run', '````\n```\n````\nb', '####\n###\n####\nb'],
    ['a fence closed only by its own character', '```\n~~~\n```\nb', '###\n###\n###\nb'],
    ['no fence when the info string holds a backtick', '```a`b```\nc', '#########\nc'],
    ['an inline span', 'a `b` c', 'a ### c'],
    ['a double-backtick span holding a backtick', 'a ``b ` c`` d', 'a ######### d'],
    ['no span across a blank line', 'a `b\n\nc` d', 'a `b\n\nc` d'],
    ['a span across a single line break', 'a `b\nc` d', 'a ##### d'],
    ['no span from an escaped backtick', 'a \\`b` c', 'a \\`b` c'],
    ['an unmatched run as plain text', 'a `` b ` c', 'a `` b ` c'],
  ])('marks %s', (_name, markdown, expected) => {
    expect(shown(markdown)).toBe(expected);
  });
});

// The mask as it was computed before it became one scan of the text, kept to compare against.
function codeMaskBefore(markdown: string): Uint8Array {
  const mask = new Uint8Array(markdown.length);
  const lines = markdown.split('\n');
  const fenced = fencedLineFlags(lines);
  let offset = 0;
  let stretchStart = 0;
  let stretch: string[] = [];
  const flushStretch = () => {
    if (stretch.length > 0) markInlineCode(stretch.join('\n'), stretchStart, mask);
    stretch = [];
  };
  lines.forEach((line, i) => {
    if (fenced[i]) {
      flushStretch();
      mask.fill(1, offset, offset + line.length);
    } else {
      if (stretch.length === 0) stretchStart = offset;
      stretch.push(line);
    }
    offset += line.length + 1;
  });
  flushStretch();
  return mask;
}

/** Pieces that make fences, spans, escapes and line ends meet in every way. */
const markdownPieces = fc.constantFrom(
  'word ', 'é', '😀', ' ', '\n', '\r\n', '\n\n', '\n \t\n', '`', '``', '\\`', '```', '```js', '~~~', '~~~~', '   ```', '    ```',
  '---\n', '# ', '**b**', '[x]', '](', ')', '<', '>',
);

describe('codeMask', () => {
  it('marks the same code as the line-by-line mask (random texts)', () => {
    fc.assert(
      fc.property(fc.array(markdownPieces, { maxLength: 60 }), (pieces) => {
        const markdown = pieces.join('');
        expect([...codeMask(markdown)]).toEqual([...codeMaskBefore(markdown)]);
      }),
      { numRuns: 2000 },
    );
  });

  it.each([
    ['an empty text', ''],
    ['a text ending in a line break', 'a `b`\n'],
    ['a fence as the last line', 'a\n```'],
    ['a span after a closed fence', '```\nx\n```\n`y` z\r\n'],
    ['no backtick or tilde', 'plain\n\ntext ---'],
  ])('marks %s as the line-by-line mask did', (_name, markdown) => {
    expect([...codeMask(markdown)]).toEqual([...codeMaskBefore(markdown)]);
  });
});
