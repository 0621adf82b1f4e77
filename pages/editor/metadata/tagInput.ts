// The tag field's rules: pieces before a comma become tags, the last piece stays in the field.

/** Adds the trimmed tag unless it is empty or already present (exact comparison). */
export function addTag(tags: readonly string[], text: string): string[] {
  const tag = text.trim();
  return !tag || tags.includes(tag) ? [...tags] : [...tags, tag];
}

/** Typed or pasted field text: every comma-separated piece but the last becomes a tag. */
export function takeCommaTags(tags: readonly string[], fieldText: string): { tags: string[]; field: string } {
  const pieces = fieldText.split(',');
  const field = pieces.pop() ?? '';
  let next = [...tags];
  for (const piece of pieces) next = addTag(next, piece);
  return { tags: next, field };
}

/** Cover values from a note file are used only when they point into the note's own attachments. */
export function acceptedCover(cover: string | null, noteId: string): string | null {
  if (!cover) return null;
  if (/^https?:\/\//i.test(cover) || /^data:image\//i.test(cover)) return cover;
  const prefix = `.scrivlo/attachments/${noteId}/`;
  if (!cover.startsWith(prefix)) return null;
  const fileName = cover.slice(prefix.length);
  if (!fileName || /[/\\]/.test(fileName) || fileName === '.' || fileName === '..') return null;
  return cover;
}
