import { describe, expect, it } from 'vitest';
import { htmlToMarkdown } from './htmlToMarkdown';
import { markdownToHtml } from './markdownToHtml';

describe('htmlToMarkdown', () => {
  it.each([
    ['empty input', '', ''],
    ['a document of one empty paragraph', '<p></p>', ''],
    ['several empty paragraphs as one blank line', '<p>a</p><p></p><p></p><p>b</p>', 'a\n\nb'],
    ['no leading or trailing blank space', '<p>\n  a  </p><p><br></p>', 'a'],
    ['a trailing line break', '<p>a<br></p>', 'a'],
    ['scripts and style sheets', '<p>a</p><script>alert(1)</script><style>p{}</style>', 'a'],
  ])('writes %s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });

  it.each([
    ['emphasis and underscore characters', '<p>a*b_c</p>', 'a\\*b\\_c'],
    ['a leading dash', '<p>- not a list</p>', '\\- not a list'],
    ['block starters at the start of text', '<p># h</p><p>1. one</p><p>2) two</p><p>+ p</p><p>&gt; q</p><p>==</p>', '\\# h\n\n1\\. one\n\n2\\) two\n\n\\+ p\n\n\\> q\n\n\\=='],
    ['block starters after a line break', '<p>a<br># b<br>-c</p>', 'a  \n\\# b  \n\\-c'],
    ['characters left alone', '<p>a | b &lt; 3 ~/x# 1.5 50%</p>', 'a | b < 3 \\~/x# 1.5 50%'],
    ['code spans untouched', '<p><code>$a_b*</code> and <code>x`y</code></p>', '`$a_b*` and ``x`y``'],
  ])('escapes %s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });

  it.each([
    ['loose items with blank lines, not trailing spaces', '<ul><li><p>a</p><p>b</p></li><li><p>c</p></li></ul>', '-   a\n\n    b\n\n-   c'],
    ['a nested list that cannot interrupt a paragraph', '<ul><li><p>a</p><ol start="2"><li><p>b</p></li></ol></li></ul>', '-   a\n\n    2.  b'],
    ['an unsized image', '<p><img src="a.png" alt="A"></p>', '![A](a.png)'],
    ['an image without an address', '<p>x<img alt="A"></p>', 'x'],
    ['a link without an address', '<p><a>plain</a></p>', 'plain'],
    ['a code block in the mermaid language', '<pre><code class="language-mermaid">graph TD</code></pre>', '```mermaid\ngraph TD\n```'],
    ['a diagram holding a fence line', '<div data-mermaid-block="">a\n```\nb</div>', '````mermaid\na\n```\nb\n````'],
    ['math sources with their spacing', '<p><span data-math-inline="">a  b</span></p><div data-math-block="">\\begin{x}\n  y % c\n\\end{x}</div>', '$a  b$\n\n$$\\begin{x}\n  y % c\n\\end{x}$$'],
    ['nothing for empty math and diagrams', '<p>a<span data-math-inline=""></span></p><div data-math-block=""> </div><div data-mermaid-block=""></div>', 'a'],
    ['the note type for an unknown callout type', '<div data-callout="" data-callout-type="info"><p>x</p></div>', '> [!NOTE]\n> x'],
    ['a plain rule for an unknown divider style', '<hr data-divider-style="wavy">', '---'],
    ['the default toggle title', '<div data-toggle-block=""><p>x</p></div>', '<details data-toggle-block open>\n<summary>Toggle</summary>\n\nx\n\n</details>'],
    ['tables with majority alignment', '<table><thead><tr><th align="right">a</th><th>b</th></tr></thead><tbody><tr><td align="right">1</td><td align="center">2</td></tr><tr><td>3</td><td align="center">4</td></tr></tbody></table>', '| a   | b   |\n| ---: | :---: |\n| 1   | 2   |\n| 3   | 4   |'],
    ['short rows padded to the widest', '<table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>', '| a   |     |\n| --- | --- |\n| 1   | 2   |'],
    ['merged cells as HTML', '<table><tbody><tr><td colspan="2">a</td></tr></tbody></table>', '<div><table><tbody><tr><td colspan="2">a</td></tr></tbody></table></div>'],
  ])('writes %s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });

  // Each of these once changed again on the second save of a file.
  it.each([
    ['a heading ending in #', '<h2>C #</h2>', '## C \\#'],
    ['a task item opening with a list', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p><ul><li><p>a</p></li></ul></li></ul>', '- [ ] &nbsp;\n  -   a'],
    ['no-break spaces at line edges', '<p>\u00a0a\u00a0</p><p>\u00a0</p>', '&nbsp;a&nbsp;\n\n&nbsp;'],
    ['a line that reads as a table row', '<p>a<br>| - | :-</p>', 'a  \n\\| - \\| :-'],
    ['an empty item inside a list', '<ul><li><p>a</p></li><li><p></p></li><li><p>b</p></li></ul>', '-   a\n-   b'],
    ['a line break between blocks', '<br><p>a</p><br>', 'a'],
    ['elements without a rule of their own', '<p>range 2<sup>-42</sup>, press <kbd>⌘</kbd>+<kbd>S</kbd><a name="x"></a></p>', 'range 2-42, press ⌘+S'],
    ['spaces around linked images', '<p>\n<a href="u">\n  <img src="i.png" alt="a">\n</a><a href="v">\n <img src="j.png" alt="b">\n </a>\n</p>', '[![a](i.png)](u) [![b](j.png)](v)'],
    ['a link wrapped around a paragraph', '<a href="u"><p><img src="i.png" alt=""></p></a><p>next</p>', '[![](i.png)](u)\n\nnext'],
    ['blocks inside a heading', '<h3><p>a<br>b</p></h3>', '### a\n\nb'],
  ])('keeps %s stable', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
    expect(htmlToMarkdown(markdownToHtml(markdown))).toBe(markdown);
  });

  it('reads a mermaid code block back as a diagram', () => {
    const markdown = htmlToMarkdown('<pre><code class="language-mermaid">graph TD</code></pre>');
    expect(markdownToHtml(markdown).trim()).toBe('<div data-mermaid-block>graph TD</div>');
  });

  it('keeps a sized image at its width through a reload', () => {
    const markdown = htmlToMarkdown('<p>a <img src="x y.png" alt="&quot;q&quot;" width="120" height="80" title="t"></p>');
    expect(markdown).toBe('a <img src="x y.png" alt="&quot;q&quot;" width="120" />');
    const img = new DOMParser().parseFromString(markdownToHtml(markdown), 'text/html').querySelector('img');
    expect([img?.getAttribute('src'), img?.getAttribute('alt'), img?.getAttribute('width')]).toEqual(['x y.png', '"q"', '120']);
  });
});
