// Attachment images resolve only inside the editor (which turns vault paths into object URLs);
// an export carries them along as data addresses instead.
import { bytesToBase64 } from '../bridge/base64';
import { imageTypeForFile } from '../editor/schema/attachmentUrls';
import { parseAttachmentPath } from '../storage/format/attachmentPaths';

export type ReadAttachment = (noteId: string, fileName: string) => Promise<Uint8Array>;

/** Every attachment image of the body as a data address; an image that cannot be read is dropped. */
export async function inlineAttachmentImages(body: HTMLElement, read: ReadAttachment | null): Promise<void> {
  const images = Array.from(body.querySelectorAll('img'));
  await Promise.all(
    images.map(async (img) => {
      const ref = parseAttachmentPath(img.getAttribute('src') ?? '');
      if (!ref) return;
      try {
        if (!read) throw new Error('No vault is open');
        const bytes = await read(ref.noteId, ref.fileName);
        img.setAttribute('src', `data:${imageTypeForFile(ref.fileName)};base64,${bytesToBase64(bytes)}`);
      } catch (error) {
        console.error('Failed to read an image for export:', error);
        img.remove();
      }
    }),
  );
}
