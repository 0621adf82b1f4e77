// Plain text and previews of Markdown bodies.
import { describe, expect, it } from 'vitest';
import { extractPreview, stripMarkdown } from './plainText';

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

  it('stays fast on a large body full of unclosed tags', () => {
    const body = '<'.repeat(200_000) + ' text';
    expect(stripMarkdown(body)).toBe(body);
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

  it('honours a custom length', () => {
    expect(extractPreview('one two three', 7)).toBe('one two...');
    expect(extractPreview('one two three', 8)).toBe('one two...');
    expect(extractPreview('', 10)).toBe('');
  });
});
