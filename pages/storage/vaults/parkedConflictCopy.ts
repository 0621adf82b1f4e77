// A parked edit that could not go into its note is written beside it as a conflict copy, so
// that neither version is lost.
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { writeConflictCopy } from '../conflictCopy';
import { baseName, rewritePathsForDisk, serializeNoteFile, type NoteFrontmatter } from '../format';
import type { FileSystemProvider, NotePatch } from '../fileSystemProvider';
import { bodyWithTitle } from '../titleBody';

export interface ConflictCopy {
  /** The note's file (vault-relative), or where it was; the copy goes beside it. */
  notePath: string;
  title: string;
  values: NotePatch;
  date: Date;
}

export type ConflictCopyWriter = (provider: FileSystemProvider, copy: ConflictCopy) => Promise<{ path: string; title: string }>;

/**
 * Writes `copy.values` as a note file of its own beside `copy.notePath`. The caller re-indexes
 * the vault afterwards, so that the copy is listed.
 */
export const writeParkedConflictCopy: ConflictCopyWriter = async (provider, { notePath, title, values, date }) => {
  const now = date.toISOString();
  const frontmatter: NoteFrontmatter = { id: crypto.randomUUID(), created: now, modified: now };
  const tags = values.tags?.filter((tag) => tag !== '') ?? [];
  if (tags.length > 0) frontmatter.tags = tags;
  if (values.fontFamily) frontmatter.fontFamily = values.fontFamily;
  if (values.coverImage) frontmatter.coverImage = values.coverImage;
  const body = bodyWithTitle(null, htmlToMarkdown(values.content ?? ''), title);
  const text = serializeNoteFile(frontmatter, rewritePathsForDisk(body, notePath));
  const path = await writeConflictCopy(provider, notePath, text, date);
  return { path, title: baseName(path).replace(/\.md$/, '') };
};
