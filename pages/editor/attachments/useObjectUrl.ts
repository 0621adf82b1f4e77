import { useEffect, useState } from 'react';
import { getFileSystemProvider } from '../../storage/activeStorage';

/**
 * An object URL of an attachment's bytes, released when the inputs change or the caller goes
 * away; null while loading and after a failed read (shown as nothing).
 */
export function useAttachmentUrl(noteId: string | null, fileName: string | null, type: string): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    setUrl(null);
    const provider = getFileSystemProvider();
    if (!noteId || !fileName || !provider) return;
    let objectUrl: string | null = null;
    let current = true;
    provider.readAttachment(noteId, fileName).then(
      (bytes) => {
        if (!current) return;
        objectUrl = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
        setUrl(objectUrl);
      },
      () => undefined,
    );
    return () => {
      current = false;
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    };
  }, [noteId, fileName, type]);
  return url;
}
