import { parseAttachmentPath } from '../../storage/format/attachmentPaths';

/** Reads an attachment's bytes (the storage provider's attachment read). */
export type ReadAttachment = (noteId: string, fileName: string) => Promise<Uint8Array>;

const IMAGE_TYPES: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
};

export function imageTypeForFile(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  const ext = dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
  return IMAGE_TYPES[ext] ?? 'image/png';
}

/**
 * Object URLs for attachment images, keyed by the `src` written in the note. Lives as long as
 * the editor: `clear()` revokes every URL it made.
 */
export class AttachmentUrlCache {
  private readonly urls = new Map<string, string>();
  private readonly pending = new Map<string, Promise<string | null>>();
  private cleared = false;

  constructor(private readonly read: ReadAttachment | null) {}

  /** True when `src` names a file in the vault's attachments folder. */
  static isAttachmentPath(src: string): boolean {
    return parseAttachmentPath(src) !== null;
  }

  /** The cached URL for `src`, without loading. */
  peek(src: string): string | undefined {
    return this.urls.get(src);
  }

  /** Resolves an attachment path to an object URL; null when it cannot be read. */
  resolve(src: string): Promise<string | null> {
    const cached = this.urls.get(src);
    if (cached) return Promise.resolve(cached);
    const inFlight = this.pending.get(src);
    if (inFlight) return inFlight;
    const ref = parseAttachmentPath(src);
    if (!ref || !this.read || this.cleared) return Promise.resolve(null);
    const loading = this.read(ref.noteId, ref.fileName)
      .then((bytes) => {
        if (this.cleared) return null;
        const blob = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: imageTypeForFile(ref.fileName) });
        const url = URL.createObjectURL(blob);
        this.urls.set(src, url);
        return url;
      })
      // A failed read leaves the image empty; the next view of it tries again.
      .catch(() => null)
      .finally(() => this.pending.delete(src));
    this.pending.set(src, loading);
    return loading;
  }

  clear(): void {
    this.cleared = true;
    for (const url of this.urls.values()) URL.revokeObjectURL(url);
    this.urls.clear();
    this.pending.clear();
  }
}
