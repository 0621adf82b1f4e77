// What the full viewer does with a record: which viewer, and where the bytes come from.
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import type { ViewerAttachment } from '../../state/uiStore';
import { getFileSystemProvider } from '../../storage/activeStorage';
import { EXTERNAL_NOTE_ID, fileExtension } from '../../workspace/main/externalFile';

export type ViewerType = 'pdf' | 'image' | 'audio' | 'other';

const AUDIO = new Map([
  ['mp3', 'audio/mpeg'],
  ['wav', 'audio/wav'],
  ['ogg', 'audio/ogg'],
  ['oga', 'audio/ogg'],
  ['m4a', 'audio/mp4'],
  ['aac', 'audio/aac'],
  ['flac', 'audio/flac'],
  ['weba', 'audio/webm'],
  ['webm', 'audio/webm'],
]);

export function viewerType(attachment: Pick<ViewerAttachment, 'fileName' | 'fileType'>): ViewerType {
  const ext = fileExtension(attachment.fileName);
  if (attachment.fileType === 'application/pdf' || ext === 'pdf') return 'pdf';
  if (attachment.fileType.startsWith('image/')) return 'image';
  if (attachment.fileType.startsWith('audio/') || AUDIO.has(ext)) return 'audio';
  return 'other';
}

/** The MIME type to give the bytes: the recorded one, or the audio type by extension. */
export function blobType(attachment: Pick<ViewerAttachment, 'fileName' | 'fileType'>): string {
  if (attachment.fileType && attachment.fileType !== 'application/octet-stream') return attachment.fileType;
  return AUDIO.get(fileExtension(attachment.fileName)) ?? 'application/octet-stream';
}

export interface ViewerReaders {
  readHostFile: (path: string) => Promise<Uint8Array>;
  readAttachment: ((noteId: string, fileName: string) => Promise<Uint8Array>) | null;
}

const defaultReaders = (): ViewerReaders => {
  const provider = getFileSystemProvider();
  return {
    readHostFile: (path) => getPlatformFsAdapter().readBinaryFile(path),
    readAttachment: provider ? (noteId, fileName) => provider.readAttachment(noteId, fileName) : null,
  };
};

/** The record's bytes; fails with the messages the viewer shows after "Failed to load: ". */
export async function readViewerBytes(attachment: ViewerAttachment, readers: ViewerReaders = defaultReaders()): Promise<Uint8Array> {
  try {
    if (attachment.noteId === EXTERNAL_NOTE_ID) {
      if (!attachment.storagePath) throw new Error('No note ID or storage path');
      return await readers.readHostFile(attachment.storagePath);
    }
    if (!readers.readAttachment) throw new Error('Storage not initialized');
    if (!attachment.noteId) throw new Error('No note ID or storage path');
    return await readers.readAttachment(attachment.noteId, attachment.fileName);
  } catch (error) {
    throw new Error(error instanceof Error && error.message ? error.message : 'Failed to load attachment');
  }
}

/** Offers bytes as a download. The type is generic so the browser never renders them as a page. */
export function downloadBytes(bytes: Uint8Array, fileName: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
