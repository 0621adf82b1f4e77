// How a note's title and its body's title line are kept in agreement when the note is written.
//
// The editor shows the title in its own field and hands over the content without the leading
// title heading (when the body starts with one); a heading further down stays in its content.
// So content given together with a title never holds a leading title heading, and the
// provider puts the heading back where the file had it.
import { findTitleLine, setTitleLine } from './format';

/** A title as one line of text. */
export function cleanTitle(title: string): string {
  return title.replace(/\s*[\r\n]+\s*/g, ' ').trim();
}

/**
 * The new body for `content` (Markdown, without its leading title heading) saved with `title`.
 * `fileBody` is the note's current body, or null for a new note.
 *
 * - The current body's title line stands further down (after other text): the content still
 *   holds that line, and it is the one rewritten.
 * - Otherwise (the body starts with its title line, has none, or the note is new): the heading
 *   goes in front of the content. A level-1 heading of the content is never overwritten.
 */
export function bodyWithTitle(fileBody: string | null, content: string, title: string): string {
  if (fileBody !== null && findTitleLine(fileBody.trim()) > 0) return setTitleLine(content, title);
  const rest = content.replace(/^(?:[ \t]*\r?\n)+/, '');
  const heading = `# ${cleanTitle(title)}`;
  return rest.trim() === '' ? `${heading}\n` : `${heading}\n\n${rest}`;
}
