import { describe, expect, it } from 'vitest';
import { htmlToMarkdown } from './htmlToMarkdown';
import { markdownToHtml } from './markdownToHtml';
import { editorDocument } from './testing/editorDocument';

// Editor HTML as the editor renders it (paragraphs inside items and cells, a column group, task
// items with their checkbox label), the Markdown it is saved as, and back.
const task = (checked: boolean, inner: string): string =>
  `<li data-checked="${checked}" data-type="taskItem"><label><input type="checkbox"${checked ? ' checked="checked"' : ''}><span></span></label><div>${inner}</div></li>`;
const cell = (tag: 'th' | 'td', inner: string): string => `<${tag} colspan="1" rowspan="1"><p>${inner}</p></${tag}>`;

const agreement: Array<[string, string, string]> = [
  ['headings', '<h1>Top</h1><h3>Deep <em>one</em></h3>', '# Top\n\n### Deep *one*'],
  ['paragraphs and hard breaks', '<p>First line<br>second line</p><p>Next</p>', 'First line  \nsecond line\n\nNext'],
  [
    'bold, italic, strikethrough, inline code, underline',
    '<p><strong>b</strong> <em>i</em> <s>s</s> <code>c</code> <u>u</u></p>',
    '**b** *i* ~~s~~ `c` <u>u</u>',
  ],
  [
    'links with title and parentheses',
    '<p><a target="_blank" rel="noopener noreferrer nofollow" class="text-text-link underline cursor-pointer" href="https://example.com/a_(b)" title="T">site</a></p>',
    '[site](https://example.com/a_\\(b\\) "T")',
  ],
  ['images', '<p><img src="https://example.com/a.png" alt="Alt" title="Tip"></p>', '![Alt](https://example.com/a.png "Tip")'],
  [
    'sized images keep their width',
    '<p><img src=".scrivlo/attachments/n1/shot.png" alt="Shot" width="320"></p>',
    '<img src=".scrivlo/attachments/n1/shot.png" alt="Shot" width="320" />',
  ],
  [
    'bullet lists with nesting',
    '<ul><li><p>a</p><ul><li><p>b</p></li></ul></li><li><p>c</p></li></ul>',
    '-   a\n    -   b\n-   c',
  ],
  [
    'ordered lists with start and nesting',
    '<ol start="3"><li><p>x</p></li><li><p>y</p><ol><li><p>z</p></li></ol></li></ol>',
    '3.  x\n4.  y\n    1.  z',
  ],
  [
    'flat task lists with their checked state',
    `<ul data-type="taskList">${task(true, '<p>done</p>')}${task(false, '<p>open</p>')}</ul>`,
    '- [x] done\n- [ ] open',
  ],
  ['block quotes', '<blockquote><p>q</p><p>r</p></blockquote>', '> q\n> \n> r'],
  [
    'code blocks with their language',
    '<pre><code class="language-ts">const a = 1;\n\n  foo();</code></pre>',
    '```ts\nconst a = 1;\n\n  foo();\n```',
  ],
  [
    'tables with a header row',
    `<table style="min-width: 50px"><colgroup><col style="min-width: 25px"><col style="min-width: 25px"></colgroup><tbody><tr>${cell('th', 'Name')}${cell('th', 'Value')}</tr><tr>${cell('td', 'a')}${cell('td', '<strong>1</strong>')}</tr></tbody></table>`,
    '| Name | Value |\n| --- | --- |\n| a   | **1** |',
  ],
  [
    'dividers of all five styles',
    ['solid', 'dashed', 'dotted', 'thick', 'double'].map((s) => `<hr data-divider-style="${s}">`).join(''),
    '---\n\n<!-- divider:dashed -->\n---\n\n<!-- divider:dotted -->\n---\n\n<!-- divider:thick -->\n---\n\n<!-- divider:double -->\n---',
  ],
  [
    'inline and block math',
    '<p>Area <span data-math-inline="">\\pi r^2</span> here</p><div data-math-block="">\\sum_{i=1}^n i</div>',
    'Area $\\pi r^2$ here\n\n$$\\sum_{i=1}^n i$$',
  ],
  [
    'Mermaid diagrams keep their layout',
    '<div data-mermaid-block="">graph LR\n  A --&gt; B</div>',
    '```mermaid\ngraph LR\n  A --> B\n```',
  ],
  [
    'callouts with type and content',
    '<div data-callout="" data-callout-type="tip"><p>Hello</p><p>World</p></div>',
    '> [!TIP]\n> Hello\n> \n> World',
  ],
  [
    'toggle blocks with title, state and content',
    '<div data-toggle-block="" data-toggle-title="Details" data-toggle-open="false"><p>Body</p></div>',
    '<details data-toggle-block>\n<summary>Details</summary>\n\nBody\n\n</details>',
  ],
  [
    'open toggles holding dialect content',
    '<div data-toggle-block="" data-toggle-title="More" data-toggle-open="true"><div data-callout="" data-callout-type="warning"><p>Mind <span data-math-inline="">x</span></p></div></div>',
    '<details data-toggle-block open>\n<summary>More</summary>\n\n> [!WARNING]\n> Mind $x$\n\n</details>',
  ],
  [
    'wikilinks',
    '<p>See <a data-wikilink="" data-wikilink-title="Project plan|v2">Project plan|v2</a>.</p>',
    'See [[Project plan|v2]].',
  ],
];

// What a user would lose without the writer's extra care.
const preserved: Array<[string, string, string]> = [
  ['dollar signs in prose', '<p>costs $5 and $10</p>', 'costs \\$5 and \\$10'],
  [
    'text that looks like markup',
    '<p>use &lt;div&gt; &amp;amp; ~tilde~ [[not a link]] 1) * _</p>',
    'use \\<div> \\&amp; \\~tilde\\~ \\[\\[not a link\\]\\] 1) \\* \\_',
  ],
  ['image address with spaces', '<p><img src=".scrivlo/attachments/n1/my shot (1).png" alt="s"></p>', '![s](<.scrivlo/attachments/n1/my shot \\(1\\).png>)'],
  [
    'nested content of task items',
    `<ul data-type="taskList">${task(false, '<p>parent</p><ul data-type="taskList">' + task(true, '<p>child</p>') + '</ul>')}${task(false, '<p>two</p><p>paragraphs</p>')}</ul>`,
    '- [ ] parent\n  - [x] child\n- [ ] two\n\n  paragraphs',
  ],
  ['empty task items', `<ul data-type="taskList">${task(false, '<p></p>')}${task(true, '<p>b</p>')}</ul>`, '- [ ] &nbsp;\n- [x] b'],
  [
    'neighbouring lists, a task list after a plain one',
    `<ul><li><p>a</p></li></ul><p></p><ul><li><p>b</p></li></ul><ol><li><p>c</p></li></ol><ol start="5"><li><p>d</p></li></ol><ul data-type="taskList">${task(false, '<p>t</p>')}</ul>`,
    '-   a\n\n<!-- -->\n\n-   b\n\n1.  c\n\n<!-- -->\n\n5.  d\n\n- [ ] t',
  ],
  ['an empty line inside a paragraph', '<p>a<br><br>b</p>', 'a  \n\\\nb'],
  ['a sized image followed by a line break', '<p><img src="a.png" alt="" width="50"><br>**not bold**</p>', '<img src="a.png" alt="" width="50" /><br>\\*\\*not bold\\*\\*'],
  [
    'wikilink titles with a closing bracket',
    '<p><a data-wikilink="" data-wikilink-title="a]b">a]b</a></p>',
    '<a data-wikilink data-wikilink-title="a]b">a\\]b</a>',
  ],
  ['math holding a dollar sign', '<p><span data-math-inline="">\\text{$}</span></p><div data-math-block="">a$b</div>', '<span data-math-inline>\\\\text\\{\\$\\}</span>\n\n<div data-math-block>a$b</div>'],
  [
    'toggle titles with markup and nested toggles',
    '<div data-toggle-block="" data-toggle-title="a </summary> &amp;lt;" data-toggle-open="true"><div data-toggle-block="" data-toggle-title="inner" data-toggle-open="false"><p>deep</p></div><p>after</p></div>',
    '<details data-toggle-block open>\n<summary>a &lt;/summary> &amp;lt;</summary>\n\n<details data-toggle-block>\n<summary>inner</summary>\n\ndeep\n\n</details>\n\nafter\n\n</details>',
  ],
  ['empty callouts and toggles', '<div data-callout="" data-callout-type="caution"><p></p></div><div data-toggle-block="" data-toggle-title="T" data-toggle-open="true"><p></p></div>', '> [!CAUTION]\n\n<details data-toggle-block open>\n<summary>T</summary>\n\n</details>'],
  [
    'headings with a line break',
    '<h2>one<br>two</h2>',
    '## one<br>two',
  ],
  [
    'code blocks are written byte for byte',
    '<pre><code class="language-md">```\n$$x$$ [[y]] &lt;details&gt;\n</code></pre>',
    '````md\n```\n$$x$$ [[y]] <details>\n\n````',
  ],
  [
    'tables holding lists stay HTML',
    `<table><tbody><tr>${cell('th', 'h')}</tr><tr><td><ul><li><p>x</p></li></ul></td></tr></tbody></table>`,
    '<div><table><thead><tr><th colspan="1" rowspan="1"><p>h</p></th></tr></thead><tbody><tr><td><ul><li><p>x</p></li></ul></td></tr></tbody></table></div>',
  ],
  [
    'table cells with pipes and breaks',
    `<table><tbody><tr>${cell('th', 'a|b')}</tr><tr>${cell('td', 'x<br>y <a data-wikilink="" data-wikilink-title="p|q">p|q</a>')}</tr></tbody></table>`,
    '| a\\|b |\n| --- |\n| x<br>y [[p\\|q]] |',
  ],
];

describe('editor HTML -> Markdown -> editor HTML', () => {
  it.each([...agreement, ...preserved])('keeps %s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
    expect(editorDocument(markdownToHtml(markdown))).toEqual(editorDocument(html));
  });

  it('adds an empty header row to a table without one, keeping the cells', () => {
    const html = `<table><colgroup><col></colgroup><tbody><tr>${cell('td', 'a')}</tr><tr>${cell('td', 'b')}</tr></tbody></table>`;
    const markdown = htmlToMarkdown(html);
    expect(markdown).toBe('|     |\n| --- |\n| a   |\n| b   |');
    const [table] = editorDocument(markdownToHtml(markdown)) as Array<{ table: unknown[][] }>;
    expect(table.table.slice(1)).toEqual((editorDocument(html)[0] as { table: unknown[][] }).table);
  });
});
