import { htmlToMarkdown } from '../markdown/htmlToMarkdown';
import { exportBody, stripControlCharacters, type ExportNote } from './exportNote';

/**
 * A YAML double-quoted scalar. Backslash and quote are escaped as the format requires; line
 * breaks and tabs too, so a value can never end the line (and the front matter) early.
 */
export function yamlQuoted(value: string): string {
  const escaped = stripControlCharacters(value)
    .replace(/\\/g, '\\\\')
    .replace(/"/g, '\\"')
    .replace(/\r/g, '\\r')
    .replace(/\n/g, '\\n')
    .replace(/\t/g, '\\t')
    .replace(/\u2028/g, '\\L')
    .replace(/\u2029/g, '\\P');
  return `"${escaped}"`;
}

/** The note as a Markdown file: front matter (title, date, tags), the title heading, the body. */
export function buildMarkdownExport(note: ExportNote, now: Date = new Date()): string {
  const lines = ['---', `title: ${yamlQuoted(note.title)}`, `date: ${yamlQuoted(now.toISOString())}`];
  if (note.tags.length > 0) lines.push(`tags: [${note.tags.map(yamlQuoted).join(', ')}]`);
  lines.push('---');
  const heading = note.title.replace(/[\r\n]+/g, ' ');
  return `${lines.join('\n')}\n# ${heading}\n\n${htmlToMarkdown(exportBody(note))}`;
}
