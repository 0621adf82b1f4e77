// One upload: size limits, compression, a safe and free name, then the provider's write.
import type { Attachment } from '../../storage/format/types';
import { compressImage } from './imageCompression';
import {
  freeAttachmentName,
  LARGE_FILE_BYTES,
  largeFileMessage,
  MAX_UPLOAD_BYTES,
  safeAttachmentName,
  tooLargeMessage,
} from './uploadRules';

export interface AttachmentStorage {
  getAttachments(noteId: string): Promise<Attachment[]>;
  uploadAttachment(noteId: string, fileName: string, bytes: Uint8Array, mimeType?: string): Promise<Attachment>;
}

export interface UploadDeps {
  storage: AttachmentStorage;
  toast: (message: string, type: 'error' | 'warning') => void;
  /** Default: JPEG compression of large images. */
  compress?: (file: File) => Promise<File>;
}

/**
 * Stores `file` as an attachment of the note and returns its record, or null when it was
 * refused or failed (the user is told either way). An existing attachment is never replaced:
 * a second file of one name is stored as "name-2.ext".
 */
export async function uploadNoteFile(deps: UploadDeps, noteId: string, file: File): Promise<Attachment | null> {
  if (file.size > MAX_UPLOAD_BYTES) {
    deps.toast(tooLargeMessage(file.size), 'error');
    return null;
  }
  const stored = await (deps.compress ?? compressImage)(file);
  if (stored.size > LARGE_FILE_BYTES) deps.toast(largeFileMessage(stored.size), 'warning');
  const safe = safeAttachmentName(stored.name);
  if (safe === null) {
    deps.toast(`Cannot attach a file named "${file.name}".`, 'error');
    return null;
  }
  try {
    const existing = await deps.storage.getAttachments(noteId);
    const name = freeAttachmentName(safe, existing.map((a) => a.fileName));
    const bytes = new Uint8Array(await stored.arrayBuffer());
    return await deps.storage.uploadAttachment(noteId, name, bytes, stored.type || undefined);
  } catch (error) {
    console.error('Failed to upload attachment:', error);
    deps.toast(`Failed to upload ${safe}`, 'error');
    return null;
  }
}
