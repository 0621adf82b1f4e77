// Files the desktop host hands over (opened with the app, or dropped on it by the system): the
// "open-file" event's paths, and the attachment record the viewer shows for the first of them.
import type { ViewerAttachment } from '../../state/uiStore';

export const EXTERNAL_NOTE_ID = '__external__';

const IMAGE_EXTENSIONS = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'ico']);

/** The file's extension in lower case, or "" (a dot at the start of a name is no extension). */
export function fileExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(dot + 1).toLowerCase() : '';
}

/** The last segment of a path ("/" or "\\" separated). */
export function lastPathSegment(path: string): string {
  const parts = path.split(/[/\\]/).filter((part) => part !== '');
  return parts[parts.length - 1] ?? path;
}

/** The MIME type of a handed-over file, by its extension. */
export function externalFileType(fileName: string): string {
  const ext = fileExtension(fileName);
  if (ext === 'pdf') return 'application/pdf';
  if (IMAGE_EXTENSIONS.has(ext)) return `image/${ext === 'jpg' ? 'jpeg' : ext === 'svg' ? 'svg+xml' : ext}`;
  return 'application/octet-stream';
}

/** The viewer's record of a file outside the vault. */
export function externalFileRecord(path: string, now: Date = new Date()): ViewerAttachment {
  const fileName = lastPathSegment(path);
  return {
    id: `${EXTERNAL_NOTE_ID}/${fileName}`,
    noteId: EXTERNAL_NOTE_ID,
    fileName,
    fileType: externalFileType(fileName),
    fileSize: 0,
    storagePath: path,
    createdAt: now.toISOString(),
  };
}

/**
 * The paths of an "open-file" payload: a list of paths, or `{ paths }` as the desktop host
 * sends it. Anything else, and entries that are not non-empty text, count as no paths.
 */
export function openFilePaths(payload: unknown): string[] {
  const list = Array.isArray(payload)
    ? payload
    : payload !== null && typeof payload === 'object' && Array.isArray((payload as { paths?: unknown }).paths)
      ? (payload as { paths: unknown[] }).paths
      : [];
  return list.filter((path): path is string => typeof path === 'string' && path !== '');
}
