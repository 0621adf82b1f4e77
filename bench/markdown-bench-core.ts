/**
 * The converter benchmark itself, run under Node (jsdom) or inside Chromium by
 * bench/markdown-bench.ts. Compares each converter with the library it is built on, configured
 * the same way, on the same corpus, and times a 100 KB note each way.
 */
import { Marked } from 'marked';
import TurndownService from 'turndown';
import { gfm } from 'turndown-plugin-gfm';
import { htmlToMarkdown } from '../pages/markdown/htmlToMarkdown';
import { markdownToHtml } from '../pages/markdown/markdownToHtml';

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/**
 * Median time of one call of each of `a` and `b`, run alternately for at least `budgetMs` and
 * `minRounds` rounds, so both sides see the same machine load.
 */
function compare(a: () => void, b: () => void, budgetMs: number, minRounds = 3): [number, number] {
  const timesA: number[] = [];
  const timesB: number[] = [];
  const started = performance.now();
  while (timesA.length < minRounds || performance.now() - started < budgetMs) {
    let t0 = performance.now();
    a();
    timesA.push(performance.now() - t0);
    t0 = performance.now();
    b();
    timesB.push(performance.now() - t0);
  }
  return [median(timesA), median(timesB)];
}

const NOTE_SECTION = `## Section {n}

A paragraph with **bold**, *italic*, ~~struck~~, \`code\`, a [link](https://example.com/{n}) and a
[[Linked note {n}]], plus inline math $e^{i\\pi} + 1 = 0$ and <u>underlined</u> words.
Second line of the same paragraph, costs \\$5.

- [ ] open task {n}
- [x] done task {n}
  - [ ] nested task

1. first
2. second
   - nested bullet

> [!TIP]
> A callout holding *text* and $x^2$.

<details data-toggle-block open>
<summary>Details {n}</summary>

Hidden body with a [[wikilink]].

</details>

| Name | Value |
| --- | --- |
| a{n} | **1** |
| b | $y$ |

$$
\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}
$$

\`\`\`ts
const value{n} = compute({ a: 1, b: [2, 3] });
\`\`\`

<!-- divider:dashed -->
---

`;

/** A note of about `bytes` bytes built from every construct of the dialect. */
export function buildNote(bytes: number): string {
  let note = '# Benchmark note\n\n';
  for (let n = 1; note.length < bytes; n++) note += NOTE_SECTION.replaceAll('{n}', String(n));
  return note;
}

export interface BenchResult {
  lines: string[];
}

/** `noteRuns`: least number of timed runs for the 100 KB note (jsdom needs seconds for one). */
export function runConverterBenchmark(corpus: string[], budgetMs = 6000, noteRuns = 10): BenchResult {
  const lines: string[] = [];
  const log = (line: string): void => {
    lines.push(line);
  };
  const rawMarked = new Marked({ gfm: true, breaks: true, async: false });
  const rawTurndown = new TurndownService({
    headingStyle: 'atx', hr: '---', bulletListMarker: '-', codeBlockStyle: 'fenced', fence: '```',
    emDelimiter: '*', strongDelimiter: '**', linkStyle: 'inlined', br: '  ',
  }).use(gfm);

  const markdownBytes = corpus.reduce((sum, text) => sum + text.length, 0);
  const html = corpus.map((text) => markdownToHtml(text));
  const htmlBytes = html.reduce((sum, text) => sum + text.length, 0);
  const mbps = (bytes: number, ms: number): string => `${(bytes / 1e6 / (ms / 1000)).toFixed(2)} MB/s`;

  // Warm up both sides before timing.
  for (const text of corpus) rawMarked.parse(text);
  for (const text of html.slice(0, 20)) {
    rawTurndown.turndown(text);
    htmlToMarkdown(text);
  }

  const [rawParse, dialectParse] = compare(
    () => corpus.forEach((text) => rawMarked.parse(text)),
    () => corpus.forEach((text) => markdownToHtml(text)),
    budgetMs,
  );
  log(`corpus: ${corpus.length} files, ${(markdownBytes / 1e6).toFixed(2)} MB Markdown, ${(htmlBytes / 1e6).toFixed(2)} MB HTML`);
  log(`marked (GFM, breaks)   ${rawParse.toFixed(1)} ms  ${mbps(markdownBytes, rawParse)}`);
  log(`markdownToHtml         ${dialectParse.toFixed(1)} ms  ${mbps(markdownBytes, dialectParse)}  = ${(rawParse / dialectParse).toFixed(2)}x of marked (goal >= 0.8x)`);

  const [rawWrite, dialectWrite] = compare(
    () => html.forEach((text) => rawTurndown.turndown(text)),
    () => html.forEach((text) => htmlToMarkdown(text)),
    budgetMs,
  );
  log(`turndown + GFM plugin  ${rawWrite.toFixed(1)} ms  ${mbps(htmlBytes, rawWrite)}`);
  log(`htmlToMarkdown         ${dialectWrite.toFixed(1)} ms  ${mbps(htmlBytes, dialectWrite)}  = ${(rawWrite / dialectWrite).toFixed(2)}x of turndown (goal >= 0.8x)`);

  const note = buildNote(100 * 1024);
  const noteHtml = markdownToHtml(note);
  const noteBudget = noteRuns > 1 ? budgetMs / 2 : 0;
  const [rawNoteRead, noteRead] = compare(() => rawMarked.parse(note), () => markdownToHtml(note), noteBudget, noteRuns);
  const [rawNoteWrite, noteWrite] = compare(
    () => rawTurndown.turndown(noteHtml),
    () => htmlToMarkdown(noteHtml),
    noteBudget,
    noteRuns,
  );
  log(`100 KB note: ${(note.length / 1024).toFixed(0)} KB Markdown, ${(noteHtml.length / 1024).toFixed(0)} KB HTML (goal < 16 ms each way)`);
  log(`  read:  markdownToHtml ${noteRead.toFixed(1)} ms   (marked alone ${rawNoteRead.toFixed(1)} ms)`);
  log(`  write: htmlToMarkdown ${noteWrite.toFixed(1)} ms   (turndown alone ${rawNoteWrite.toFixed(1)} ms)`);
  return { lines };
}
