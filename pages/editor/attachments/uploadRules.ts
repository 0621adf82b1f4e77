// Limits, names and labels of note attachments. Pure: no store, no provider.

export const MAX_UPLOAD_BYTES = 25 * 1024 * 1024;
export const LARGE_FILE_BYTES = 10 * 1024 * 1024;
export const COMPRESSIBLE_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp', 'image/bmp', 'image/gif']);
export const MIN_COMPRESS_BYTES = 50 * 1024;

/** Sizes in the limit toasts: MiB with one decimal. */
export function mebibytes(bytes: number): string {
  return (bytes / (1024 * 1024)).toFixed(1);
}

export function tooLargeMessage(bytes: number): string {
  return `File too large (${mebibytes(bytes)} MB). Maximum is 25 MB.`;
}

export function largeFileMessage(bytes: number): string {
  return `Large file (${mebibytes(bytes)} MB) — consider using smaller files to keep your vault lean.`;
}

const UNITS = ['B', 'KB', 'MB', 'GB'];

/** "0 B", "1.5 KB", "3 MB": the largest unit keeping the value at least 1, one decimal at most. */
export function formatAttachmentSize(bytes: number): string {
  if (bytes <= 0) return '0 B';
  let unit = 0;
  let value = bytes;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${Number(value.toFixed(1))} ${UNITS[unit]}`;
}

const ICONS: [(type: string) => boolean, string][] = [
  [(t) => t.startsWith('image/'), '🖼️'],
  [(t) => t.startsWith('video/'), '🎬'],
  [(t) => t.startsWith('audio/'), '🎵'],
  [(t) => t === 'application/pdf', '📄'],
  [(t) => t.includes('spreadsheet') || t.includes('csv'), '📊'],
  [(t) => t.includes('document') || t.includes('word'), '📝'],
  [(t) => t.includes('presentation') || t.includes('powerpoint'), '📽️'],
  [(t) => t.includes('zip') || t.includes('archive') || t.includes('tar'), '📦'],
];

export function attachmentIcon(mimeType: string): string {
  return ICONS.find(([test]) => test(mimeType))?.[1] ?? '📎';
}

export function isPdf(file: { name: string; type: string }): boolean {
  return file.type === 'application/pdf' || file.name.toLowerCase().endsWith('.pdf');
}

/** Dropped files the editor takes: PDFs and images. */
export function isDroppable(file: { name: string; type: string }): boolean {
  return isPdf(file) || file.type.startsWith('image/');
}

/** The record file beside the attachments; a file of that name would replace it. */
const RESERVED_NAMES = new Set(['.meta.json']);

/**
 * A name that is safe as one file of the attachment folder: no separators or control
 * characters, no leading dots (hidden files, "..") and never the type record. Null when nothing
 * usable is left.
 */
export function safeAttachmentName(name: string): string | null {
  if (RESERVED_NAMES.has(name.trim().toLowerCase())) return null;
  const cleaned = name
    .replace(/[/\\\u0000-\u001f\u007f]/g, '')
    .trim()
    .replace(/^\.+/, '')
    .trim();
  if (!cleaned || RESERVED_NAMES.has(cleaned.toLowerCase())) return null;
  return cleaned;
}

/** "a.png", else "a-2.png", "a-3.png"...: never a name already taken (letter case ignored). */
export function freeAttachmentName(name: string, taken: Iterable<string>): string {
  const used = new Set([...taken].map((n) => n.toLowerCase()));
  if (!used.has(name.toLowerCase())) return name;
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const ext = dot > 0 ? name.slice(dot) : '';
  for (let n = 2; ; n++) {
    const candidate = `${stem}-${n}${ext}`;
    if (!used.has(candidate.toLowerCase())) return candidate;
  }
}

/** The name without its last extension ("holiday.png" → "holiday"). */
export function nameWithoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** The name with its extension replaced by ".jpg" (added when there is none). */
export function jpegName(name: string): string {
  return `${nameWithoutExtension(name)}.jpg`;
}
