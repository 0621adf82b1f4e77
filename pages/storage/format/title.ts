// A note's title: the text of its first "# " heading line, else its file name, else "Untitled".
// Lines inside fenced code blocks are never the title line (a shell comment is not a heading),
// so a title change never rewrites a code sample.

import { FenceTracker } from './markdownCode';

/** The title heading line and its index in `body.split('\n')`; only the lines up to it are read. */
function titleLine(body: string): { index: number; line: string } | null {
  const fences = new FenceTracker();
  let start = 0;
  for (let index = 0; ; index++) {
    const end = body.indexOf('\n', start);
    const line = end < 0 ? body.slice(start) : body.slice(start, end);
    if (!fences.isFenced(line) && line.startsWith('# ')) return { index, line };
    if (end < 0) return null;
    start = end + 1;
  }
}

/** Index of the title heading line in `body.split('\n')`, or -1. */
export function findTitleLine(body: string): number {
  return titleLine(body)?.index ?? -1;
}

/** The file's own name (last path segment) without a final ".md" in any letter case. */
export function fileStem(fileName: string): string {
  const name = fileName.slice(fileName.lastIndexOf('/') + 1);
  return name.replace(/\.md$/i, '');
}

export function extractTitle(body: string, fileName?: string): string {
  const heading = titleLine(body)?.line.slice(2).trim();
  if (heading) return heading;
  const stem = fileName ? fileStem(fileName).trim() : '';
  return stem || 'Untitled';
}

/**
 * Puts `title` into the body's title line: replaces the first "# " line, or, when there is
 * none, puts "# title" and an empty line in front of the body.
 */
export function setTitleLine(body: string, title: string): string {
  const heading = '# ' + title.replace(/\s*[\r\n]+\s*/g, ' ').trim();
  const index = findTitleLine(body);
  if (index < 0) return heading + '\n\n' + body;
  const lines = body.split('\n');
  lines[index] = heading + (lines[index].endsWith('\r') ? '\r' : '');
  return lines.join('\n');
}
