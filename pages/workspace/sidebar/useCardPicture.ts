import { useEffect, useState } from 'react';
import { getFileSystemProvider } from '../../storage/activeStorage';
import { parseAttachmentPath } from '../../storage/format/attachmentPaths';
import type { NoteMeta } from '../../storage/format/types';
import { imageTypeForFile } from '../../editor/schema/attachmentUrls';

const DIRECT = /^(?:https?:|data:)/i;

async function objectUrl(noteId: string, fileName: string, type: string): Promise<string | null> {
  const provider = getFileSystemProvider();
  if (!provider) return null;
  const bytes = await provider.readAttachment(noteId, fileName);
  return URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type }));
}

/**
 * The picture of a note card: its cover image (a web or "data:" address as it is, an attachment
 * path read through the provider), else its first image attachment, else null. Never for a hidden
 * note. Object URLs are revoked when the card goes away.
 */
export function useCardPicture(note: NoteMeta, hidden: boolean): string | null {
  const [url, setUrl] = useState<string | null>(null);
  const cover = note.coverImage ?? '';

  useEffect(() => {
    setUrl(null);
    if (hidden) return;
    if (DIRECT.test(cover)) {
      setUrl(cover);
      return;
    }
    let cancelled = false;
    let made: string | null = null;
    const load = async () => {
      const ref = cover ? parseAttachmentPath(cover) : null;
      if (ref) return objectUrl(ref.noteId, ref.fileName, imageTypeForFile(ref.fileName));
      const provider = getFileSystemProvider();
      if (!provider) return null;
      const image = (await provider.getAttachments(note.id)).find((a) => a.fileType.startsWith('image/'));
      return image ? objectUrl(note.id, image.fileName, image.fileType) : null;
    };
    load().then(
      (result) => {
        if (cancelled) {
          if (result) URL.revokeObjectURL(result);
          return;
        }
        made = result;
        setUrl(result);
      },
      // An unreadable picture leaves the gradient.
      () => undefined,
    );
    return () => {
      cancelled = true;
      if (made) URL.revokeObjectURL(made);
    };
  }, [note.id, cover, hidden, note.updatedAt]);

  return url;
}
