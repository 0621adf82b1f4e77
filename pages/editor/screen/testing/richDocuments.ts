/**
 * Test helper: notes with every kind of block, mark and attribute the editor writes, and a check
 * that a block's HTML written as a string is the HTML the DOM route gives. Shared by the unit test
 * (jsdom) and the browser test (Chromium), whose `innerHTML` is the one a save uses.
 */
import type { Editor } from '@tiptap/core';
import { DOMSerializer, Fragment, type Node } from '@tiptap/pm/model';
import { createBlockHtml } from '../blockHtml';

/** Blocks of every kind whose HTML carries attributes, marks or nested content. */
export const EVERY_BLOCK_NOTE = `# Title

A paragraph with **bold**, *italic*, ~~struck~~, \`code\`, a [link](https://example.com "T"), [[Other note|shown]] and $x^2$.

- [ ] open task
- [x] done task
  - nested

3. third
   - nested bullet

> [!TIP]
> A callout with *text*.

<details data-toggle-block open>
<summary>Details</summary>

Hidden body.

</details>

| Name | Value |
| --- | :---: |
| a | **1** |

$$
\\sum_i i
$$

\`\`\`mermaid
graph TD; A-->B
\`\`\`

\`\`\`ts
const a = 1 < 2 && "q";
\`\`\`

![pic](<attachments/my pic.png>)

<!-- divider:dashed -->
---

Last paragraph.`;

/** Note bodies, as they are read from files. */
export const RICH_MARKDOWN: Array<[string, string]> = [
  ['every block kind', EVERY_BLOCK_NOTE],
  ['nested and crossing marks', '***bold italic*** and **bold *both* bold** ~~s **sb** s~~ `a<b>&c` **[bold link](https://x.test/?a=1&b="2")**'],
  ['links with titles and entities', '[a](https://x.test/a_(b) "Say \\"hi\\" & <go>") [b](<https://x.test/with space>) <https://auto.test/?q=1&r=2>'],
  ['text with entities and no-break spaces', 'a &amp; b &lt; c &gt; d &quot; e &nbsp; f\u00a0g &copy; \u2014 é 😀'],
  ['hard breaks', 'one  \ntwo\\\nthree'],
  ['inline math with markup characters', 'Sum $a < b \\& c > d$ and $\\text{"q"}$.'],
  ['block math over lines', '$$\n\\begin{aligned}\na &= b \\\\\nc &= d\n\\end{aligned}\n$$'],
  ['diagram with markup', '```mermaid\nsequenceDiagram\n  A->>B: "hi" <b>\n```'],
  ['wikilinks', 'See [[Project plan|plan]], [[Inbox #3]] and <a data-wikilink data-wikilink-title="a]b &amp; &quot;c&quot;">a]b</a>.'],
  ['every divider style', '---\n\n<!-- divider:dashed -->\n---\n\n<!-- divider:dotted -->\n---\n\n<!-- divider:thick -->\n---\n\n<!-- divider:double -->\n---'],
  ['callouts of every type', '> [!NOTE]\n> n\n\n> [!TIP]\n> Hello\n> \n> World\n\n> [!IMPORTANT]\n> i\n\n> [!WARNING]\n> w\n\n> [!CAUTION]\n> c'],
  ['toggles open and closed', '<details data-toggle-block open>\n<summary>Open "one" <b></summary>\n\n- a\n- b\n\n</details>\n\n<details data-toggle-block>\n<summary>Closed & shut</summary>\n\n$$x$$\n\n</details>'],
  ['task lists, nested, empty item', '- [x] done\n- [ ] \n- [ ] open\n  - [x] inner **bold**'],
  ['ordered lists with a start', '7. seven\n8. eight\n   1. inner'],
  ['sized and plain images', '<img src=".scrivlo/attachments/n1/a.png" alt="a &quot;q&quot;" width="240" />\n\n![b](https://example.com/b.png "B & C")'],
  ['tables with alignment and marks', '| Name | Value | Note |\n| :--- | :---: | ---: |\n| a | **1** | [l](https://x.test) |\n| `c` | *2* | $x$ |'],
  ['code blocks with languages and markup', '```ts\nconst a = `x` < 2 && b > "c";\n```\n\n```\nplain & <raw>\n```'],
  ['footnotes', 'A claim[^1] and another[^note].\n\n[^1]: The source.\n\n[^note]: See *this*, [a link](https://x.test).'],
  ['a footnote in a table cell', '| a | b |\n| --- | --- |\n| x[^1] | y |\n\n[^1]: Cell note.'],
  ['comments', 'Intro\n\n<!-- private comment -->\n\nOne <!-- hidden --> two'],
  ['raw HTML the editor keeps', '<div align="center">\n  <img src="logo.png" width="100">\n</div>\n\nPress <kbd>Ctrl</kbd>, x<sup>2</sup>, <span style="color:red">red</span>.\n\n<script>alert(1)</script>'],
  ['block quotes with nesting', '> q\n>\n> > inner *em*\n\n> last'],
  ['headings of every level', '# 1\n## 2 *em*\n### 3\n#### 4\n##### 5\n###### 6'],
];

/** Editor HTML that Markdown does not produce, set on the editor directly. */
export const RICH_HTML: Array<[string, string]> = [
  [
    'a table with set column widths',
    '<table><tbody><tr><th colwidth="120"><p>A</p></th><th colspan="2" colwidth="80,90"><p>B</p></th></tr>' +
      '<tr><td><p>1</p></td><td><p>2</p></td><td><p>3</p></td></tr></tbody></table>',
  ],
  ['underline, marks around images and math', '<p><u>under <strong>both</strong></u> <em>a <img src="x.png" alt="i"> b <span data-math-inline>y</span></em></p>'],
  ['no-break spaces in attributes', '<p><a href="https://x.test/\u00a0a">l\u00a0k</a></p><h2>\u00a0</h2>'],
  ['empty blocks', '<p></p><h3></h3><ul><li><p></p></li></ul><blockquote><p></p></blockquote>'],
];

const PICK = ['alpha', 'beta & co', 'gamma<>', 'delta "q"', 'eps\u00a0ilon', 'zeta', 'eta', 'theta'];

/** A long note of mixed blocks with nested marks, from a fixed seed. */
export function generatedNote(blocks: number, seed = 1): string {
  let state = seed;
  const next = (n: number) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return (state >>> 16) % n;
  };
  const words = (n: number) => Array.from({ length: n }, () => PICK[next(PICK.length)]).join(' ');
  const inline = () => {
    const parts: string[] = [];
    for (let i = 0; i < 4; i++) {
      const w = words(1 + next(4));
      switch (next(9)) {
        case 0: parts.push(`**${w} *${words(2)}* ${words(1)}**`); break;
        case 1: parts.push(`[${w}](https://x.test/${next(99)}?a=1&b=2 "t ${next(9)}")`); break;
        case 2: parts.push(`\`${w}\``); break;
        case 3: parts.push(`$x_${next(9)} < y$`); break;
        case 4: parts.push(`~~${w} **${words(1)}**~~`); break;
        case 5: parts.push(`[[Note ${next(9)}]]`); break;
        default: parts.push(w);
      }
    }
    return parts.join(' ');
  };
  const out: string[] = [];
  for (let i = 0; i < blocks; i++) {
    switch (next(12)) {
      case 0: out.push(`${'#'.repeat(1 + next(6))} ${inline()}`); break;
      case 1: out.push(`- ${inline()}\n- ${inline()}\n  - ${inline()}`); break;
      case 2: out.push(`- [ ] ${inline()}\n- [x] ${inline()}`); break;
      case 3: out.push(`${1 + next(5)}. ${inline()}\n${2 + next(5)}. ${inline()}`); break;
      case 4: out.push(`| ${words(1)} | ${words(1)} |\n| --- | :-: |\n| ${inline()} | ${inline()} |`); break;
      case 5: out.push(`> ${inline()}`); break;
      case 6: out.push('```js\nif (a < b && c > "d") {}\n```'); break;
      case 7: out.push(`$$\n\\frac{${next(9)}}{2} < 1\n$$`); break;
      case 8: out.push(`${inline()}[^${i}]\n\n[^${i}]: ${inline()}`); break;
      case 9: out.push(`![Image ${next(99)}](attachments/${next(99)}.png "Shot & co")`); break;
      default: out.push(inline());
    }
  }
  return out.join('\n\n');
}

/** What the DOM route gives for one block: the editor's own serializer into a detached document. */
export function blockHtmlByDom(editor: Editor, block: Node): string {
  const container = document.implementation.createHTMLDocument().createElement('div');
  container.appendChild(DOMSerializer.fromSchema(editor.schema).serializeFragment(Fragment.from(block), { document: container.ownerDocument }));
  return container.innerHTML;
}

export interface RouteComparison {
  /** Blocks whose string HTML differs from the DOM route's, with both forms. */
  mismatches: Array<{ block: string; asString: string; byDom: string }>;
  /** Top-level blocks written as strings, by node type, and those left to the DOM route. */
  asString: string[];
  byDom: string[];
}

/** Compares, block by block, the string HTML of the editor's document with the DOM route's. */
export function compareRoutes(editor: Editor): RouteComparison {
  const asHtml = createBlockHtml(DOMSerializer.fromSchema(editor.schema));
  const result: RouteComparison = { mismatches: [], asString: [], byDom: [] };
  editor.state.doc.forEach((block) => {
    const html = asHtml(block);
    if (html === null) {
      result.byDom.push(block.type.name);
      return;
    }
    result.asString.push(block.type.name);
    const byDom = blockHtmlByDom(editor, block);
    if (html !== byDom) result.mismatches.push({ block: block.type.name, asString: html, byDom });
  });
  return result;
}
