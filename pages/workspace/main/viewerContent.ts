// How the simple attachment viewer shows a file: chosen by the file name's extension, with the
// recorded type as a fallback for images.
import type { ViewerAttachment } from '../../state/uiStore';
import { fileExtension } from './externalFile';

export type ViewerKind = 'image' | 'markdown' | 'text' | 'none';

const MARKDOWN = new Set(['md', 'markdown', 'mdown', 'mkd']);
const IMAGE = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'ico', 'avif']);
// Shown as text, never rendered: an HTML or SVG source is code, not a page.
const TEXT = new Set([
  'txt', 'text', 'log', 'csv', 'tsv', 'json', 'yaml', 'yml', 'toml', 'ini', 'xml', 'html', 'htm', 'css',
  'js', 'mjs', 'ts', 'tsx', 'jsx', 'py', 'rb', 'go', 'rs', 'c', 'h', 'cpp', 'hpp', 'java', 'kt', 'sh', 'sql', 'tex',
]);

/** Larger text files are not read into the page. */
export const MAX_TEXT_PREVIEW_BYTES = 2 * 1024 * 1024;

export function viewerKind(attachment: Pick<ViewerAttachment, 'fileName' | 'fileType'>): ViewerKind {
  const ext = fileExtension(attachment.fileName);
  if (MARKDOWN.has(ext)) return 'markdown';
  if (IMAGE.has(ext) || attachment.fileType.startsWith('image/')) return 'image';
  if (TEXT.has(ext) || attachment.fileType.startsWith('text/')) return 'text';
  return 'none';
}

/** The MIME type to give the image's bytes, so that an SVG is drawn as one. */
export function imageMimeType(attachment: Pick<ViewerAttachment, 'fileName' | 'fileType'>): string {
  if (attachment.fileType.startsWith('image/')) return attachment.fileType;
  const ext = fileExtension(attachment.fileName);
  if (ext === 'svg') return 'image/svg+xml';
  if (ext === 'jpg') return 'image/jpeg';
  return `image/${ext}`;
}

/** "1.2 MB" and the like. */
export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
