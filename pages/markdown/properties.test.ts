import fc from 'fast-check';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { htmlToMarkdown } from './htmlToMarkdown';
import { markdownToHtml } from './markdownToHtml';

const word = fc.constantFrom(
  'alpha', 'Beta', 'x_y', 'a*b', '$5', '$', '~', '~~', '1 < 2', '<3', '&amp;', '&', '[x]', '[[', ']]', '\\',
  '`', '|', '#', '1.', '2)', '-', '+', '>', '=', '!', 'ü', '😀', 'https://example.com/a_(b)', 'www.example.org',
  'me@example.com', '&nbsp;', '*', '_', '"q"', "'s'", '->', '[ ]',
);
const words = fc.array(word, { minLength: 1, maxLength: 6 }).map((list) => list.join(' '));
const span = fc.oneof(
  { weight: 6, arbitrary: words },
  fc.constantFrom('**strong**', '*em*', '~~gone~~', '`co`de`', '`$x$`', '<u>under</u>', '[[Some note]]', '[[a|b#c]]'),
  fc.constantFrom('$x^2$', '$\\frac{a}{b}$', '$ a $', '[link](https://example.com "T")', '![pic](<my pic.png>)'),
  fc.constantFrom('pic <img src="a b.png" alt="i" width="40" />', '\\$ \\[\\[x\\]\\]'),
);
// Text opens every line: a line holding only a tag would start a raw HTML block.
const inline = fc
  .tuple(words, fc.array(fc.tuple(fc.constantFrom(' ', ' ', '\n'), span), { maxLength: 5 }))
  .map(([first, parts]) => first + parts.map(([gap, text]) => gap + text).join(''));
const line = inline.map((text) => text.replace(/\n/g, ' '));

const listOf = (marker: (index: number) => string, body: fc.Arbitrary<string>): fc.Arbitrary<string> =>
  fc
    .array(fc.tuple(body, fc.option(line, { nil: undefined })), { minLength: 1, maxLength: 4 })
    .map((items) =>
      items
        .map(([text, child], index) => `${marker(index)}${text}${child ? `\n  - ${child}` : ''}`)
        .join('\n'),
    );

const leafBlock = fc.oneof(
  { weight: 5, arbitrary: inline },
  line.map((text) => `${'#'.repeat(1 + (text.length % 6))} ${text}`),
  listOf(() => '- ', line),
  fc.integer({ min: 1, max: 12 }).chain((start) => listOf((i) => `${start + i}. `, line)),
  listOf((i) => (i % 2 ? '- [x] ' : '- [ ] '), line),
  fc.tuple(line, line).map(([a, b]) => `> ${a}\n> ${b}`),
  fc.tuple(fc.constantFrom('note', 'TIP', 'Warning', 'important', 'CAUTION'), inline).map(
    ([type, body]) => `> [!${type}]\n> ${body.replace(/\n/g, '\n> ')}`,
  ),
  fc.tuple(fc.constantFrom('a', 'bb', 'Name'), fc.array(fc.constantFrom('1', '**b**', '$x$', '[[n]]', '`c|d`', 'a\\|b'), { minLength: 2, maxLength: 4 })).map(
    ([head, cells]) => `| ${head} | other |\n| --- | :-: |\n${cells.map((cell) => `| ${cell} | z |`).join('\n')}`,
  ),
  fc.constantFrom('$$\n\\sum_i x_i\n$$', '$$a^2 + b^2$$', '```mermaid\ngraph LR\n  A --> B\n```', '```ts\nconst a = `$x$`;\n\n[[y]]\n```'),
  fc.constantFrom('---', '***', '<!-- divider:dashed -->\n---', '<!-- divider:thick -->\n---', '    indented code'),
);
const toggle = (body: fc.Arbitrary<string>): fc.Arbitrary<string> =>
  fc
    .tuple(fc.constantFrom('', ' open'), fc.constantFrom('Details', 'A & B', 'x < y'), body)
    .map(([open, title, content]) => `<details data-toggle-block${open}>\n<summary>${title}</summary>\n\n${content}\n\n</details>`);
const block = fc.oneof({ weight: 8, arbitrary: leafBlock }, toggle(leafBlock), toggle(toggle(leafBlock)));
const documentArb = fc.array(block, { minLength: 1, maxLength: 6 }).map((blocks) => blocks.join('\n\n'));

const fragments = fc
  .array(
    fc.constantFrom(
      '$', '$$', '[[', ']]', '<details data-toggle-block>', '<details data-toggle-block open>', '<summary>',
      '</summary>', '</details>', '\n', '\n\n', '> ', '[!NOTE]', '[!tip]', '- [ ] ', '- [x] ', '1. ', '```', '```mermaid',
      '~~~', '<!-- divider:dashed -->', '---', '|', '| --- |', '`', '\\', '*', '_', '~', ' ', 'a', '#', '<u>', '&nbsp;',
      '    ', '<', '>', '&', 'x',
    ),
    { maxLength: 60 },
  )
  .map((parts) => parts.join(''));

const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
afterEach(() => errors.mockClear());

describe('markdownToHtml on any input', () => {
  it.each([
    ['arbitrary text', fc.string({ unit: 'binary', maxLength: 300 })],
    ['text built from dialect fragments', fragments],
  ])('never fails on %s, without falling back', { timeout: 60_000 }, (_name, input) => {
    fc.assert(
      fc.property(input, (markdown) => {
        const html = markdownToHtml(markdown);
        expect(typeof html).toBe('string');
        expect(typeof htmlToMarkdown(html)).toBe('string');
      }),
      { numRuns: 200 },
    );
    expect(errors).not.toHaveBeenCalled();
  });

  it('reads toggles nested past its depth limit, keeping every word', () => {
    const markdown = '<details data-toggle-block>\n<summary>t</summary>\n\n'.repeat(200) + 'deep' + '\n\n</details>'.repeat(200);
    const html = markdownToHtml(markdown);
    expect(html).toContain('deep');
    expect(html.match(/<div data-toggle-block/g)).toHaveLength(64);
    expect(errors).not.toHaveBeenCalled();
  });

  it('falls back to the escaped text when the input is nested too deep for the parser', { timeout: 60_000 }, () => {
    const html = markdownToHtml(`${'> '.repeat(20_000)}<b>deep</b>`);
    expect(html.startsWith('<p>&gt; &gt;')).toBe(true);
    expect(html).toContain('&lt;b&gt;deep&lt;/b&gt;');
    expect(errors).toHaveBeenCalledWith('Failed to convert Markdown:', expect.any(RangeError));
  });

  it('never fails on input that is not text', () => {
    expect(markdownToHtml(undefined as unknown as string)).toBe('');
    expect(markdownToHtml(42 as unknown as string)).toBe('<p>42</p>\n');
  });
});

describe('a saved note', () => {
  it('is stable after one normalisation', { timeout: 60_000 }, () => {
    fc.assert(
      fc.property(documentArb, (markdown) => {
        const first = htmlToMarkdown(markdownToHtml(markdown));
        const second = htmlToMarkdown(markdownToHtml(first));
        expect(second).toBe(first);
      }),
      { numRuns: 200 },
    );
  });
});
