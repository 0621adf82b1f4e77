// The line comparison of a note version with the current text, and the texts it compares.
import { diffLines } from 'diff';
import { editorBodyHtml } from '../../editor/screen/noteLoading';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { normalizePaths } from '../../storage/format';

export interface DiffLine {
  type: 'added' | 'removed' | 'unchanged';
  content: string;
}

/** Every line of both texts, in order; a replaced line shows as its removal, then the insertion. */
export function lineDiff(oldText: string, newText: string): DiffLine[] {
  const lines: DiffLine[] = [];
  for (const part of diffLines(oldText, newText)) {
    const type = part.added ? 'added' : part.removed ? 'removed' : 'unchanged';
    const text = part.value.endsWith('\n') ? part.value.slice(0, -1) : part.value;
    for (const content of text.split('\n')) lines.push({ type, content });
  }
  return lines;
}

/** An old body in editor form: attachment references as the editor has them today. */
export function versionBodyHtml(markdownBody: string): string {
  return markdownToHtml(normalizePaths(markdownBody));
}

/**
 * Editor HTML as the text a comparison sees: without the title heading (the title field shows
 * it), through the same writer for both sides, line endings and the final line break unified.
 * Two versions that read the same therefore compare equal.
 */
export function comparableText(html: string | null | undefined): string {
  const markdown = htmlToMarkdown(editorBodyHtml(html)).replace(/\r\n?/g, '\n').trimEnd();
  return markdown === '' ? '' : `${markdown}\n`;
}
