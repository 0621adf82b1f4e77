// Reading the file the simple attachment viewer shows: a file outside the vault through the
// platform's file system, an attachment of a note through the open vault.
import type { FsAdapter } from '../../bridge/fsAdapter';
import { getPlatformFsAdapter } from '../../bridge/platformFs';
import type { ViewerAttachment } from '../../state/uiStore';
import { getStorageProvider } from '../../storage/activeStorage';
import { EXTERNAL_NOTE_ID } from './externalFile';
import { formatFileSize, imageMimeType, MAX_TEXT_PREVIEW_BYTES, viewerKind } from './viewerContent';

export type ViewerFile =
  | { kind: 'image'; blob: Blob }
  | { kind: 'markdown' | 'text'; text: string }
  | { kind: 'too-large'; size: string }
  | { kind: 'none' };

export interface ViewerSources {
  fs: () => FsAdapter;
  readAttachment: (noteId: string, fileName: string) => Promise<Uint8Array>;
}

const defaultSources: ViewerSources = {
  fs: getPlatformFsAdapter,
  readAttachment: (noteId, fileName) => getStorageProvider().readAttachment(noteId, fileName),
};

async function readBytes(attachment: ViewerAttachment, sources: ViewerSources): Promise<Uint8Array> {
  if (attachment.noteId === EXTERNAL_NOTE_ID) return sources.fs().readBinaryFile(attachment.storagePath);
  return sources.readAttachment(attachment.noteId, attachment.fileName);
}

/** Reads what the viewer needs; failures pass to the caller with the adapter's message. */
export async function loadViewerFile(attachment: ViewerAttachment, sources: ViewerSources = defaultSources): Promise<ViewerFile> {
  const kind = viewerKind(attachment);
  if (kind === 'none') return { kind };
  if (kind !== 'image' && attachment.noteId === EXTERNAL_NOTE_ID) {
    // A handed-over file can be anything: a huge log is not read just to be looked at.
    const size = (await sources.fs().stat(attachment.storagePath)).size;
    if (size > MAX_TEXT_PREVIEW_BYTES) return { kind: 'too-large', size: formatFileSize(size) };
  }
  const bytes = await readBytes(attachment, sources);
  if (kind === 'image') return { kind, blob: new Blob([bytes as BlobPart], { type: imageMimeType(attachment) }) };
  if (bytes.byteLength > MAX_TEXT_PREVIEW_BYTES) return { kind: 'too-large', size: formatFileSize(bytes.byteLength) };
  return { kind, text: new TextDecoder().decode(bytes) };
}
