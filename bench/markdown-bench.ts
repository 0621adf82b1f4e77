/**
 * Benchmark of the Markdown converters against the libraries they are built on (marked with the
 * same options, turndown with the same settings and GFM plugin), on every README.md under
 * node_modules, plus a 100 KB note each way.
 *
 *   node bench/markdown-run.mjs bench/markdown-bench.ts              Node with jsdom
 *   node bench/markdown-run.mjs bench/markdown-bench.ts --chromium   also inside real Chromium
 *
 * jsdom's DOM is much slower than a browser's, so the HTML-to-Markdown figures that matter are
 * the Chromium ones.
 */
import { readFileSync } from 'node:fs';
import { importInPage, startModuleBrowser } from '../tests/support/browser';
import { runConverterBenchmark, type BenchResult } from './markdown-bench-core';
import { findReadmes } from './markdown-corpus';

export async function main(args: string[]): Promise<void> {
  const corpus = findReadmes('node_modules').map((file) => readFileSync(file, 'utf8'));

  console.log('== Node 20 + jsdom');
  for (const line of runConverterBenchmark(corpus, 6000, 1).lines) console.log(line);

  if (!args.includes('--chromium')) return;
  console.log('\n== Chromium');
  const browser = await startModuleBrowser();
  try {
    await importInPage(browser.page, { bench: '/bench/markdown-bench-core.ts' });
    const result = await browser.page.evaluate(
      (texts) =>
        (window as unknown as { __mods: { bench: { runConverterBenchmark(c: string[]): BenchResult } } }).__mods.bench.runConverterBenchmark(texts),
      corpus,
    );
    for (const line of result.lines) console.log(line);
  } finally {
    await browser.close();
  }
}
