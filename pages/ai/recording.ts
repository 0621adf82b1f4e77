// Names, titles and times of voice recordings.

/** The container a recording really is, from its media type ("audio/webm;codecs=opus" -> "webm"). */
export function recordingExtension(mimeType: string): string {
  const type = mimeType.toLowerCase();
  if (type.includes('webm')) return 'webm';
  if (type.includes('ogg')) return 'ogg';
  if (type.includes('wav')) return 'wav';
  if (type.includes('mpeg')) return 'mp3';
  return 'mp4';
}

export function recordingFileName(mimeType: string, now: number): string {
  return `voice-note-${now}.${recordingExtension(mimeType)}`;
}

const two = (n: number) => String(n).padStart(2, '0');

/** "Voice Note - Recorded 14:05 03/02/25" in local time. */
export function voiceNoteTitle(date: Date): string {
  return `Voice Note - Recorded ${two(date.getHours())}:${two(date.getMinutes())} ${two(date.getDate())}/${two(date.getMonth() + 1)}/${two(date.getFullYear() % 100)}`;
}

/** 65 -> "1:05" */
export function formatDuration(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${two(seconds % 60)}`;
}

/** Renaming a titled note would break the wikilinks that point at it. */
export function shouldRenameNote(title: string): boolean {
  const trimmed = title.trim();
  return trimmed === '' || trimmed === 'Untitled';
}

/** The type to record in: WebM where the platform can, else MP4 (WebKit). */
export function preferredRecordingType(isSupported: (type: string) => boolean): string {
  return isSupported('audio/webm') ? 'audio/webm' : 'audio/mp4';
}
