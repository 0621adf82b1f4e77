/**
 * Real-world corpus check of the Markdown converters: every README.md under node_modules goes
 * through markdownToHtml -> htmlToMarkdown -> markdownToHtml -> htmlToMarkdown, and a file is
 * stable when the two Markdown results are equal (one save normalises, the next changes nothing).
 *
 *   node bench/markdown-run.mjs bench/markdown-corpus.ts [--diffs N] [--root DIR]
 *
 * Prints the number of stable files and, for the others, the first line that differs.
 */
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { htmlToMarkdown } from '../pages/markdown/htmlToMarkdown';
import { markdownToHtml } from '../pages/markdown/markdownToHtml';

export function findReadmes(root: string): string[] {
  const found: string[] = [];
  const walk = (dir: string): void => {
    let entries: string[];
    try {
      entries = readdirSync(dir);
    } catch {
      return;
    }
    for (const name of entries) {
      const path = join(dir, name);
      let stat;
      try {
        stat = statSync(path);
      } catch {
        continue;
      }
      if (stat.isDirectory()) walk(path);
      else if (name.toLowerCase() === 'readme.md') found.push(path);
    }
  };
  walk(root);
  return found.sort();
}

function firstDifference(a: string, b: string): { line: number; before: string; after: string } {
  const left = a.split('\n');
  const right = b.split('\n');
  let i = 0;
  while (i < left.length && i < right.length && left[i] === right[i]) i++;
  return { line: i + 1, before: left[i] ?? '(end)', after: right[i] ?? '(end)' };
}

export async function main(args: string[]): Promise<void> {
  const option = (name: string, fallback: string): string => {
    const at = args.indexOf(name);
    return at >= 0 && args[at + 1] ? args[at + 1] : fallback;
  };
  const root = option('--root', 'node_modules');
  const shown = Number(option('--diffs', '40'));
  const files = findReadmes(root);
  const unstable: Array<{ file: string; line: number; before: string; after: string }> = [];
  const started = performance.now();
  for (const file of files) {
    const source = readFileSync(file, 'utf8');
    const first = htmlToMarkdown(markdownToHtml(source));
    const second = htmlToMarkdown(markdownToHtml(first));
    if (first !== second) unstable.push({ file: relative(root, file), ...firstDifference(first, second) });
  }
  const seconds = (performance.now() - started) / 1000;
  console.log(`${files.length} README.md files under ${root}, ${seconds.toFixed(1)} s`);
  console.log(`stable after one normalisation: ${files.length - unstable.length} of ${files.length}`);
  if (!unstable.length) return;
  console.log(`unstable: ${unstable.length}`);
  for (const entry of unstable.slice(0, shown)) {
    console.log(`\n${entry.file}, line ${entry.line}`);
    console.log(`  md1: ${JSON.stringify(entry.before.slice(0, 160))}`);
    console.log(`  md2: ${JSON.stringify(entry.after.slice(0, 160))}`);
  }
}
