// Note file names from titles, and the small vault-path helpers ("/"-separated, root = "").

const MAX_STEM_LENGTH = 200;

/** A file-name stem of a to z, 0 to 9 and "-", at most 200 characters; "untitled" when empty. */
export function slugify(title: string): string {
  const stem = title
    .toLowerCase()
    .trim()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9-]/g, '')
    .replace(/-+/g, '-')
    .replace(/^-/, '')
    .replace(/-$/, '')
    .slice(0, MAX_STEM_LENGTH);
  return stem || 'untitled';
}

/**
 * The note file name for `title` that none of `takenNames` has, letter case not regarded:
 * "<stem>.md", else "<stem>-2.md", "<stem>-3.md", ... Callers pass every name present in the
 * folder (indexed or not), so a file that failed to index is never overwritten.
 */
export function uniqueNoteFileName(title: string, takenNames: Iterable<string>): string {
  const taken = new Set<string>();
  for (const name of takenNames) taken.add(name.toLowerCase());
  const stem = slugify(title);
  let candidate = `${stem}.md`;
  for (let n = 2; taken.has(candidate); n++) candidate = `${stem}-${n}.md`;
  return candidate;
}

/** Last segment of a vault path. */
export function baseName(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** The path without its last segment; null for a path at the root. */
export function parentPath(path: string): string | null {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? null : path.slice(0, slash);
}

/** Joins a folder (null or "" = root) and a name. */
export function joinVaultPath(folder: string | null, name: string): string {
  return folder ? `${folder}/${name}` : name;
}
