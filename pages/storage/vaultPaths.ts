// Vault-relative paths ("/"-separated, the root is "") and the adapter paths they map to.

/** The adapter path of a vault-relative path: the root itself for "". */
export function fullPath(root: string, relative: string): string {
  if (relative === '') return root;
  if (root === '') return relative;
  return root.endsWith('/') ? root + relative : `${root}/${relative}`;
}

/** An adapter path made vault-relative (the root and one "/" cut off when present). */
export function toVaultRelative(root: string, path: string): string {
  if (root === '') return path.replace(/^\/+/, '');
  const base = root.replace(/\/+$/, '');
  if (path === base) return '';
  if (path.startsWith(`${base}/`)) return path.slice(base.length + 1);
  return path;
}

/** Whether `path` is `folder` or lies below it. */
export function isAtOrBelow(path: string, folder: string): boolean {
  return path === folder || path.startsWith(`${folder}/`);
}

/** `path` with its leading `from` folder replaced by `to` (the path must lie at or below `from`). */
export function reparent(path: string, from: string, to: string): string {
  return to + path.slice(from.length);
}

/**
 * A vault-relative folder path from a caller, checked: no "." or ".." segments and no empty
 * segments, so that it can never name something outside the vault. "" and null mean the root.
 */
export function checkedFolderPath(folder: string | null | undefined): string {
  if (!folder) return '';
  const segments = folder.split('/');
  if (segments.some((s) => s === '' || s === '.' || s === '..' || s.includes('\0'))) {
    throw new Error(`Invalid folder path: ${folder}`);
  }
  return folder;
}

/** A single entry name from a caller (file or folder name): no separators, not "." or "..". */
export function checkedName(name: string, kind: string): string {
  if (!name || name === '.' || name === '..' || /[/\0]/.test(name)) {
    throw new Error(`Invalid ${kind} name: ${name}`);
  }
  return name;
}
