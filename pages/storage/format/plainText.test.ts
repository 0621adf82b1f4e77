// Plain text and previews of Markdown bodies.
import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { extractPreview, previewOfPlainText, stripMarkdown } from './plainText';

/** The preview rule applied to the whole text at once, the way it reads. */
function previewByRule(body: string, maxLength = 120): string {
  const text = stripMarkdown(body).replace(/\n+/g, ' ').trim();
  const chars = Array.from(text);
  return chars.length <= maxLength ? text : chars.slice(0, maxLength).join('').trimEnd() + '...';
}

const piece = fc.constantFrom(
  'word', 'longer words here ', ' ', '\n', '\r\n', '\n\n\n', '# ', '## ', '---', '**b**', '**', '*', '~~s~~', '`c`', '`',
  '```', '```js\n', '<b>', '<', '>', '![a](x.png)', '![', '[t](u (1))', '[', ']', '(', ')', '😀', '\uD83D', 'é', '  ', '\t',
  '\u00A0', '\u2028',
);

describe('stripMarkdown', () => {
  it.each([
    ['heading markers', '# One\n###### Six\n####### Seven', 'One\nSix\n####### Seven'],
    ['thematic breaks', 'a\n---\nb', 'a\n\nb'],
    ['bold, italic and strikethrough', '**bold** *it* ~~gone~~ ***both***', 'bold it gone both'],
    ['emphasis only within a line', '*open\nclose*', '*open\nclose*'],
    ['fenced code blocks with their content', 'before\n```js\nconst x = 1;\n```\nafter', 'before\n\nafter'],
    ['inline code marks', 'run `npm test` now', 'run npm test now'],
    ['images to their alt text', '![A cat](.scrivlo/attachments/n/cat (1).png) sat', 'A cat sat'],
    ['links to their text', 'see [the docs](https://x.y/(a)) here', 'see the docs here'],
    ['HTML tags', '<div class="x">inside <b>bold</b></div>', 'inside bold'],
    ['a "<" without ">"', 'a < b', 'a < b'],
    ['runs of blank lines', 'a\n\n\n\n\nb', 'a\n\nb'],
    ['CRLF line breaks', 'a\r\n\r\n\r\n\r\nb', 'a\n\nb'],
    ['nothing of Unicode text', '日本語 Ünïcödé 🎉', '日本語 Ünïcödé 🎉'],
  ])('removes %s', (_name, markdown, plain) => {
    expect(stripMarkdown(markdown)).toBe(plain);
  });

  it.each([
    ['unclosed tags', '<'.repeat(200_000) + ' text', '<'.repeat(200_000) + ' text'],
    ['link openers that never close', '['.repeat(200_000) + ' text', '['.repeat(200_000) + ' text'],
    ['image openers that never close', '!['.repeat(100_000) + '](x', '!['.repeat(100_000) + '](x'],
    ['openers closed without an address', '[a]'.repeat(100_000), '[a]'.repeat(100_000)],
  ])('stays fast on a large body full of %s', (_name, body, plain) => {
    expect(stripMarkdown(body)).toBe(plain);
  });

  it('gives what the rule’s steps give, written as regular expressions', () => {
    const address = String.raw`\((?:[^()\n]|\([^()\n]*\))*\)`;
    const byRule = (markdown: string) =>
      markdown
        .replace(/\r\n/g, '\n')
        .replace(/^#{1,6}[ \t]+/gm, '')
        .replace(/^---$/gm, '')
        .replace(/\*\*(.+?)\*\*/g, '$1')
        .replace(/\*(.+?)\*/g, '$1')
        .replace(/~~(.+?)~~/g, '$1')
        .replace(/```[\s\S]*?```/g, '')
        .replace(/`(.+?)`/g, '$1')
        .replace(new RegExp(String.raw`!\[([^\]\n]*)\]` + address, 'g'), '$1')
        .replace(new RegExp(String.raw`\[([^\]\n]*)\]` + address, 'g'), '$1')
        .replace(/<[^>]*>/g, '')
        .replace(/\n{3,}/g, '\n\n')
        .trim();
    const bits = fc.constantFrom(
      '[', ']', '(', ')', '!', '![', 'a', 'b c', ' ', '\t', '\n', '\r', '\r\n', '\u2028', '\u2029', '](', '(x)', '$1', '$&',
      '#', '##', '#######', '# ', '-', '---', '*', '**', '***', '~', '~~', '`', '``', '```', '<', '>', '<b>', 'é', '😀',
    );
    fc.assert(
      fc.property(fc.array(bits, { maxLength: 60 }), (parts) => {
        const text = parts.join('');
        expect(stripMarkdown(text)).toBe(byRule(text));
      }),
      { numRuns: 5000 },
    );
  });
});

describe('extractPreview', () => {
  it('joins lines with single spaces', () => {
    expect(extractPreview('# Title\n\nFirst **para**.\nSecond line.')).toBe('Title First para. Second line.');
  });

  it.each([
    ['a body of exactly the limit', 'x'.repeat(120), 'x'.repeat(120)],
    ['a body of 200 characters', 'y'.repeat(200), 'y'.repeat(120) + '...'],
    ['trailing spaces at the cut', 'a'.repeat(117) + '    ' + 'b'.repeat(80), 'a'.repeat(117) + '...'],
    ['emoji at the cut', '🎉'.repeat(130), '🎉'.repeat(120) + '...'],
  ])('cuts %s', (_name, body, preview) => {
    expect(extractPreview(body)).toBe(preview);
  });

  it('agrees with the rule on short and long bodies, and from the plain text', () => {
    const body = fc.oneof(
      fc.array(piece, { maxLength: 80 }).map((parts) => parts.join('')),
      fc.array(piece, { minLength: 400, maxLength: 1200 }).map((parts) => parts.join('')),
      // A fence or tag opened near the start and closed only far below it.
      fc
        .tuple(
          fc.array(piece, { maxLength: 10 }),
          fc.constantFrom('```', '<', '\n```\n'),
          fc.integer({ min: 60, max: 140 }),
          fc.constantFrom('```', '>', '', '\n```\n'),
          fc.array(piece, { maxLength: 20 }),
        )
        .map(([head, open, lines, close, tail]) => head.join('') + open + 'plain words, no marks\n'.repeat(lines) + close + tail.join('')),
    );
    fc.assert(
      fc.property(body, fc.integer({ min: 1, max: 140 }), (text, max) => {
        const expected = previewByRule(text, max);
        expect(extractPreview(text, max)).toBe(expected);
        expect(previewOfPlainText(stripMarkdown(text), max)).toBe(expected);
      }),
      { numRuns: 400 },
    );
  });

  it('honours a custom length', () => {
    expect(extractPreview('one two three', 7)).toBe('one two...');
    expect(extractPreview('one two three', 8)).toBe('one two...');
    expect(extractPreview('', 10)).toBe('');
  });
});
