// Note metadata built from text the indexer already has, so that no body is stripped twice.
import { buildNoteMeta, type NoteFrontmatter, type NoteMeta } from './format';

/**
 * The preview of a body from its plain text (`stripMarkdown` of the body): one line, at most
 * `maxLength` characters (code points) plus "...". Same result as `extractPreview(body)`, but
 * it never splits the whole text into characters, which takes seconds for a huge note.
 */
export function previewFromPlainText(plaintext: string, maxLength = 120): string {
  const text = plaintext.replace(/\n+/g, ' ').trim();
  if (text.length <= maxLength) return text;
  let end = 0;
  let count = 0;
  for (const char of text) {
    if (count === maxLength) return text.slice(0, end).trimEnd() + '...';
    end += char.length;
    count += 1;
  }
  return text;
}

/** The index record of a note file, its preview taken from the plain text of its body. */
export function noteMetaFromPlainText(path: string, frontmatter: NoteFrontmatter, title: string, plaintext: string): NoteMeta {
  return { ...buildNoteMeta(path, frontmatter, '', title), preview: previewFromPlainText(plaintext) };
}
