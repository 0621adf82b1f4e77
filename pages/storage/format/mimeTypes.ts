// MIME type of an attachment guessed from its extension; `.meta.json` records only the types
// that differ from this guess.

export const MIME_TYPES: Readonly<Record<string, string>> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  pdf: 'application/pdf',
  json: 'application/json',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  mp4: 'video/mp4',
  webm: 'video/webm',
  txt: 'text/plain',
  csv: 'text/csv',
  zip: 'application/zip',
};

export const FALLBACK_MIME_TYPE = 'application/octet-stream';

/** Lower-cased text after the last "." of the name; empty when the name has no ".". */
export function fileExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
}

export function guessMimeType(fileName: string): string {
  const ext = fileExtension(fileName);
  return Object.hasOwn(MIME_TYPES, ext) ? MIME_TYPES[ext] : FALLBACK_MIME_TYPE;
}

/** The recorded type of an attachment, else the guess. */
export function attachmentFileType(fileName: string, recorded?: Readonly<Record<string, string>>): string {
  const own = recorded && Object.hasOwn(recorded, fileName) ? recorded[fileName] : undefined;
  return typeof own === 'string' && own ? own : guessMimeType(fileName);
}
