// Note metadata built from text the indexer already has, so that no body is stripped twice.
import { buildNoteMeta, previewOfPlainText, type NoteFrontmatter, type NoteMeta } from './format';

/** The index record of a note file, its preview taken from the plain text of its body. */
export function noteMetaFromPlainText(path: string, frontmatter: NoteFrontmatter, title: string, plaintext: string): NoteMeta {
  return { ...buildNoteMeta(path, frontmatter, '', title), preview: previewOfPlainText(plaintext) };
}
