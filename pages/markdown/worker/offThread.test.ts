import { afterEach, describe, expect, it, vi } from 'vitest';
import { markdownToHtml } from '../markdownToHtml';

// One section of every construct of the dialect, with the characters that need escaping.
const SECTION = `## Section {n}

A paragraph with **bold**, *italic*, ~~struck~~, \`code\`, a [link](https://example.com/{n} "T") and a
[[Linked note {n}|shown]], plus inline math $e^{i\\pi} + 1 = 0$ and <u>underlined</u> words.
Costs \\$5, 1 < 2 & a_b*c, ü 😀 and a no-break\u00a0space.

- [ ] open task {n}
- [x] done task {n}
  - [ ] nested task

3. third
4. fourth
   - nested bullet

> [!TIP]
> A callout holding *text* and $x^2$.

> A quote
> on two lines.

<details data-toggle-block open>
<summary>Details {n}</summary>

Hidden body with a [[wikilink]].

</details>

| Name | Value |
| --- | :---: |
| a{n} | **1** |
| b \\| c | $y$ |

$$
\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}
$$

\`\`\`mermaid
graph TD; A-->B
\`\`\`

\`\`\`ts
const value{n} = compute({ a: 1, b: [2, 3] });
\`\`\`

![pic {n}](<attachments/my pic.png>)

<!-- divider:dashed -->
---

`;

const note = (sections: number) =>
  Array.from({ length: sections }, (_, n) => SECTION.replaceAll('{n}', String(n + 1))).join('');

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

/** The converter module afresh (it keeps its parser), with `DOMParser` as the worker has it. */
async function converterWithWorkerDom(): Promise<(html: string) => string> {
  const { WorkerDomParser } = await import('./workerDom');
  vi.stubGlobal('DOMParser', WorkerDomParser);
  vi.resetModules();
  return (await import('../htmlToMarkdown')).htmlToMarkdown;
}

describe('converting in a worker', () => {
  it('gives the same Markdown with the worker DOM as with the page DOM', async () => {
    const { htmlToMarkdown } = await import('../htmlToMarkdown');
    const inputs = [markdownToHtml(note(1)), markdownToHtml(note(12)), '<p>  spaced   <b>out</b> </p><p></p><ul><li></li></ul>', ''];
    const expected = inputs.map((html) => htmlToMarkdown(html));
    const inWorker = await converterWithWorkerDom();
    inputs.forEach((html, i) => expect(inWorker(html)).toBe(expected[i]));
    expect(expected[1].length).toBeGreaterThan(8_000);
  }, 60_000);
});

class RepliesWorker {
  static made = 0;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { message: string; preventDefault(): void }) => void) | null = null;
  constructor() {
    RepliesWorker.made += 1;
  }
  postMessage({ id, to, text }: { id: number; to: string; text: string }): void {
    setTimeout(() => this.onmessage?.({ data: { id, text: `to ${to} ${text.length}` } }));
  }
  terminate(): void {}
}

class FailsWorker extends RepliesWorker {
  postMessage(): void {
    setTimeout(() => this.onerror?.({ message: 'could not load', preventDefault() {} }));
  }
}

describe('htmlToMarkdownOffThread', () => {
  const large = () => markdownToHtml(note(12));

  it('hands large notes to the worker and converts small ones in place', async () => {
    vi.stubGlobal('Worker', RepliesWorker);
    const { htmlToMarkdownOffThread, IN_PLACE_LIMIT } = await import('./offThread');
    const { htmlToMarkdown } = await import('../htmlToMarkdown');
    const html = large();
    expect(html.length).toBeGreaterThanOrEqual(IN_PLACE_LIMIT);
    expect(await htmlToMarkdownOffThread(html)).toBe(`to markdown ${html.length}`);
    expect(await htmlToMarkdownOffThread('<p>small</p>')).toBe(htmlToMarkdown('<p>small</p>'));
    const { markdownToHtmlOffThread } = await import('./offThread');
    const text = note(20);
    expect(text.length).toBeGreaterThanOrEqual(IN_PLACE_LIMIT);
    expect(await markdownToHtmlOffThread(text)).toBe(`to html ${text.length}`);
    expect(await markdownToHtmlOffThread('*small*')).toBe(markdownToHtml('*small*'));
    const { plainTextOffThread } = await import('./offThread');
    expect(await plainTextOffThread(text)).toBe(`to plaintext ${text.length}`);
    expect(await plainTextOffThread('**small**')).toBe('small');
    expect(RepliesWorker.made).toBe(1);
  });

  it.each([
    ['no workers in this setting', undefined],
    ['a worker that fails to load', FailsWorker],
  ])('converts in place with %s, losing no save', async (_, worker) => {
    vi.stubGlobal('Worker', worker);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { htmlToMarkdownOffThread } = await import('./offThread');
    const { htmlToMarkdown } = await import('../htmlToMarkdown');
    const html = large();
    const { markdownToHtmlOffThread, plainTextOffThread } = await import('./offThread');
    const { stripMarkdown } = await import('../../storage/format/plainText');
    const all = await Promise.all([
      htmlToMarkdownOffThread(html),
      htmlToMarkdownOffThread(`${html}<p>more</p>`),
      markdownToHtmlOffThread(note(12)),
      plainTextOffThread(note(12)),
    ]);
    expect(all).toEqual([htmlToMarkdown(html), htmlToMarkdown(`${html}<p>more</p>`), markdownToHtml(note(12)), stripMarkdown(note(12))]);
  }, 60_000);
});
