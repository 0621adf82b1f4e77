import { describe, expect, it } from 'vitest';
import { markdownToHtml } from './markdownToHtml';

const html = (markdown: string): string => markdownToHtml(markdown).replace(/\n/g, '');

describe('markdownToHtml', () => {
  it.each([
    ['inline math between two dollar signs', 'Price $5 and $6', '<p>Price <span data-math-inline>5 and </span>6</p>'],
    ['a lone dollar sign', 'It costs $5', '<p>It costs $5</p>'],
    ['escaped dollar signs and brackets', '\\$x\\$ \\[\\[x\\]\\]', '<p>$x$ [[x]]</p>'],
    ['block math over lines, trimmed', '$$\n\\frac{a}{b}\n$$', '<div data-math-block>\\frac{a}{b}</div>'],
    ['block math cutting a paragraph', 'Before $$x$$ after', '<p>Before </p><div data-math-block>x</div><p> after</p>'],
    ['block math cutting a quoted paragraph', '> a $$x$$', '<blockquote><p>a </p><div data-math-block>x</div></blockquote>'],
    ['no cut inside list items', '- a $$x$$ b', '<ul><li>a $<span data-math-inline>x</span>$ b</li></ul>'],
    ['no cut inside code spans', 'see `$$x$$` and ``<details>``', '<p>see <code>$$x$$</code> and <code>&lt;details&gt;</code></p>'],
    ['an unterminated $$ leaves the paragraph whole', 'one $$ two\nthree', '<p>one $$ two<br>three</p>'],
    ['math ahead of emphasis', '*a $b*c$ d*', '<p><em>a <span data-math-inline>b*c</span> d</em></p>'],
    ['wikilink titles verbatim', '[[Project plan|plan#x]]', '<p><a data-wikilink data-wikilink-title="Project plan|plan#x">Project plan|plan#x</a></p>'],
    ['hard line breaks', 'one\ntwo', '<p>one<br>two</p>'],
    ['single and double tildes strike through', '~a~ ~~b~~', '<p><del>a</del> <del>b</del></p>'],
    ['headings without identifiers', '## Two', '<h2>Two</h2>'],
    ['raw underline and sized images', '<u>u</u> <img src="a.png" alt="" width="40" />', '<p><u>u</u> <img src="a.png" alt="" width="40" /></p>'],
    ['image addresses as written', '![a b](<my shot.png> "T")', '<p><img src="my shot.png" alt="a b" title="T"></p>'],
    ['bare web addresses as links', 'see www.example.com', '<p>see <a href="http://www.example.com">www.example.com</a></p>'],
  ])('reads %s', (_name, markdown, expected) => {
    expect(html(markdown)).toBe(expected);
  });

  it.each([
    ['a mermaid fence', '```mermaid\ngraph LR\n  A --> B\n```', '<div data-mermaid-block>graph LR\n  A --&gt; B</div>'],
    ['other fences', '```Mermaid\nx\n```', '<pre><code class="language-Mermaid">x</code></pre>'],
    ['an info string with more words', '```mermaid title\nx\n```', '<pre><code class="language-mermaid">x</code></pre>'],
    ['code with a trailing blank line', '```\na <b>\n\n```', '<pre><code>a &lt;b&gt;\n</code></pre>'],
  ])('renders %s', (_name, markdown, expected) => {
    expect(markdownToHtml(markdown).trim()).toBe(expected);
  });

  it.each([
    ['a styled divider', '<!-- divider:dotted -->\n---', '<hr data-divider-style="dotted">'],
    ['a blank line before the rule', '<!-- divider:dotted -->\n\n---', '<div data-raw-html="&lt;!-- divider:dotted --&gt;"></div><hr>'],
    ['an unknown style', '<!-- divider:wavy -->\n---', '<div data-raw-html="&lt;!-- divider:wavy --&gt;"></div><hr>'],
    ['any thematic break', '***', '<hr>'],
  ])('reads %s', (_name, markdown, expected) => {
    expect(html(markdown)).toBe(expected);
  });

  it.each([
    ['a callout with its body', '> [!warning]\n> Mind the **gap**', '<div data-callout data-callout-type="warning"><p>Mind the <strong>gap</strong></p></div>'],
    ['text after the marker', '> [!Tip] Use it', '<div data-callout data-callout-type="tip"><p>Use it</p></div>'],
    ['an empty callout', '> [!NOTE]', '<div data-callout data-callout-type="note"><p></p></div>'],
    ['a body read afresh after the marker', '> [!NOTE]\n> ---', '<div data-callout data-callout-type="note"><hr></div>'],
    ['an unknown type as a quote', '> [!INFO]\n> x', '<blockquote><p>[!INFO]<br>x</p></blockquote>'],
  ])('reads %s', (_name, markdown, expected) => {
    expect(html(markdown)).toBe(expected);
  });

  it.each([
    ['closed', '<details data-toggle-block>\n<summary>T</summary>\n\nBody\n\n</details>', '<div data-toggle-block data-toggle-open="false" data-toggle-title="T"><p>Body</p></div>'],
    ['open, with the dialect inside', '<details data-toggle-block open>\n<summary>T</summary>\n\n> [!TIP]\n> $x$\n\n</details>', '<div data-toggle-block data-toggle-open="true" data-toggle-title="T"><div data-callout data-callout-type="tip"><p><span data-math-inline>x</span></p></div></div>'],
    ['with an empty body', '<details data-toggle-block>\n<summary> T </summary>\n\n</details>', '<div data-toggle-block data-toggle-open="false" data-toggle-title=" T "><p></p></div>'],
    ['nested, pairing the closing lines', '<details data-toggle-block>\n<summary>A</summary>\n\n<details data-toggle-block>\n<summary>B</summary>\n\nb\n\n</details>\n\na\n\n</details>', '<div data-toggle-block data-toggle-open="false" data-toggle-title="A"><div data-toggle-block data-toggle-open="false" data-toggle-title="B"><p>b</p></div><p>a</p></div>'],
    ['with a closing tag inside code', '<details data-toggle-block>\n<summary>A</summary>\n\n```\n</details>\n```\n\n</details>', '<div data-toggle-block data-toggle-open="false" data-toggle-title="A"><pre><code>&lt;/details&gt;</code></pre></div>'],
    ['with an encoded title', '<details data-toggle-block>\n<summary>a &lt;/summary> &amp;amp;</summary>\n\nx\n\n</details>', '<div data-toggle-block data-toggle-open="false" data-toggle-title="a &lt;/summary&gt; &amp;amp;"><p>x</p></div>'],
    ['cutting a paragraph', 'Intro <details data-toggle-block>\n<summary>T</summary>\n\nx\n\n</details>', '<p>Intro </p><div data-toggle-block data-toggle-open="false" data-toggle-title="T"><p>x</p></div>'],
    ['other details kept as written around their content', '<details>\n<summary>T</summary>\n\nx\n\n</details>', '<div data-raw-html="&lt;details&gt;&lt;summary&gt;T&lt;/summary&gt;"></div><p>x</p><div data-raw-html="&lt;/details&gt;"></div>'],
  ])('reads a toggle %s', (_name, markdown, expected) => {
    expect(html(markdown)).toBe(expected);
  });

  it.each([
    ['checked in any case', '- [X] done\n- [ ] open', '<ul data-type="taskList"><li data-type="taskItem" data-checked="true">done</li><li data-type="taskItem" data-checked="false">open</li></ul>'],
    ['loose, keeping every paragraph', '- [x] a\n\n  b\n\n- [ ] c', '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>a</p><p>b</p></li><li data-type="taskItem" data-checked="false"><p>c</p></li></ul>'],
    ['nested', '- [ ] a\n  - [x] b', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false">a<ul data-type="taskList"><li data-type="taskItem" data-checked="true">b</li></ul></li></ul>'],
    ['empty, from its stand-in text', '- [ ] &nbsp;\n- [ ] b', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p></li><li data-type="taskItem" data-checked="false">b</li></ul>'],
    ['split from plain items that follow', '- [ ] a\n- b', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false">a</li></ul><ul><li>b</li></ul>'],
    ['split from plain items before them', '- a\n- [ ] b', '<ul><li>a</li></ul><ul data-type="taskList"><li data-type="taskItem" data-checked="false">b</li></ul>'],
    ['as text in ordered lists', '1. [x] a', '<ol><li>[x] a</li></ol>'],
    ['as text when nothing follows the box', '- [ ]', '<ul><li>[ ]</li></ul>'],
  ])('reads task items %s', (_name, markdown, expected) => {
    expect(html(markdown)).toBe(expected);
  });

  const parse = (markdown: string): Document => new DOMParser().parseFromString(markdownToHtml(markdown), 'text/html');
  const payload = '"><img src=x onerror=alert(1)><script>alert(2)</script>&amp;';

  it.each([
    ['a wikilink title', `[[${payload}]]`, (d: Document) => d.querySelector('a[data-wikilink]')?.getAttribute('data-wikilink-title')],
    ['a toggle title', `<details data-toggle-block>\n<summary>${payload}</summary>\n\nx\n\n</details>`, (d: Document) => d.querySelector('[data-toggle-block]')?.getAttribute('data-toggle-title')],
    ['inline math', `$${payload}$`, (d: Document) => d.querySelector('[data-math-inline]')?.textContent],
    ['block math', `$$${payload}$$`, (d: Document) => d.querySelector('[data-math-block]')?.textContent],
    ['a diagram source', '```mermaid\n</div>' + payload + '\n```', (d: Document) => d.querySelector('[data-mermaid-block]')?.textContent],
    ['an image address', `![x](<${payload.replace(/[<>]/g, '\\$&')}>)`, (d: Document) => d.querySelector('img')?.getAttribute('src')],
    ['a link title', `[x](y "${payload.replace(/"/g, '\\"')}")`, (d: Document) => d.querySelector('a')?.getAttribute('title')],
    ['a code language', '```"><script>x</script>\ncode\n```', (d: Document) => d.querySelector('code')?.className],
  ])('keeps %s as data, never markup', (_name, markdown, read) => {
    const doc = parse(markdown);
    expect(doc.querySelector('script')).toBeNull();
    expect(doc.querySelector('[onerror]')).toBeNull();
    const value = read(doc) ?? '';
    expect(value).toContain('<script>');
  });

  it('callout types come only from the five known words', () => {
    const doc = parse('> [!NOTE" onclick="x]\n> y');
    expect(doc.querySelector('[data-callout]')).toBeNull();
    expect(doc.querySelector('[onclick]')).toBeNull();
  });
});
