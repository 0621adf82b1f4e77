// Locating fenced and inline code in Markdown.
import { describe, expect, it } from 'vitest';
import { blankOutCode } from './markdownCode';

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
