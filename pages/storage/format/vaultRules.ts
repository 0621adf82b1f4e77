// Vault layout: where the metadata lives, and which entries count as notes, as folders, and as
// outside changes worth reporting.

export const METADATA_DIR = '.scrivlo';
export const TRASH_DIR = '.scrivlo/trash';
export const ATTACHMENTS_DIR = '.scrivlo/attachments';
export const TEMPLATES_DIR = '_templates';
export const VAULT_CONFIG_PATH = '.scrivlo/vault.json';
export const FOLDER_META_PATH = '.scrivlo/folder-meta.json';
export const FOLDER_SUMMARIES_PATH = '.scrivlo/folder-summaries.json';
export const TRASH_META_PATH = '.scrivlo/trash/.trash-meta.json';
/** Name of the MIME record inside each `.scrivlo/attachments/<note id>/` folder. */
export const ATTACHMENT_META_FILE = '.meta.json';

export const DEFAULT_IGNORE_PATTERNS: readonly string[] = ['node_modules', '.git', '.DS_Store'];

/** A note file: the name ends in ".md", lower case only. */
export function isNoteFileName(name: string): boolean {
  return name.endsWith('.md');
}

/**
 * Indexing walk: is this entry left out? Ignored names (whole names) of any kind, and the
 * metadata and template folders at any depth. Other folders, dot folders included, are walked.
 */
export function isSkippedWhenIndexing(
  name: string,
  isDirectory: boolean,
  ignorePatterns: readonly string[],
): boolean {
  if (ignorePatterns.includes(name)) return true;
  return isDirectory && (name === METADATA_DIR || name === TEMPLATES_DIR);
}

/** Folder listing: dot folders and ignored names are not folders; `_templates` is. */
export function isListedFolder(name: string, ignorePatterns: readonly string[]): boolean {
  return !name.startsWith('.') && !ignorePatterns.includes(name);
}

/** Watching: is a change at this vault-relative path one to report? */
export function isWatchedNotePath(relativePath: string): boolean {
  if (relativePath.includes(METADATA_DIR) || !relativePath.endsWith('.md')) return false;
  // Templates are note files too, but never notes: the index skips their folder.
  return !relativePath.split('/').some((segment) => (segment.startsWith('.') && segment !== '.') || segment === TEMPLATES_DIR);
}
