import { describe, expect, it } from 'vitest';
import type { Attachment } from '../../storage/format/types';
import { uploadNoteFile, type AttachmentStorage } from './attachmentUpload';
import { attachmentIcon, formatAttachmentSize, safeAttachmentName } from './uploadRules';

const MiB = 1024 * 1024;

/** A sparse file of `size` bytes (its content is never read when refused). */
function fileOf(name: string, size: number, type = 'application/pdf'): File {
  const file = new File([new Uint8Array(Math.min(size, 16))], name, { type });
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

function memoryStorage(existing: string[] = [], fail = false) {
  const stored: { name: string; type?: string; bytes: number }[] = [];
  const storage: AttachmentStorage = {
    getAttachments: async (noteId) => existing.map((fileName) => ({ id: `${noteId}/${fileName}`, fileName }) as Attachment),
    uploadAttachment: async (noteId, fileName, bytes, mimeType) => {
      if (fail) throw new Error('disk full');
      stored.push({ name: fileName, type: mimeType, bytes: bytes.length });
      existing.push(fileName);
      return { id: `${noteId}/${fileName}`, noteId, fileName, fileType: mimeType ?? '', fileSize: bytes.length, storagePath: '', createdAt: '' };
    },
  };
  return { storage, stored };
}

function run(storage: AttachmentStorage, file: File, compress = async (f: File) => f) {
  const toasts: [string, string][] = [];
  const result = uploadNoteFile({ storage, toast: (message, type) => toasts.push([message, type]), compress }, 'n1', file);
  return result.then((attachment) => ({ attachment, toasts }));
}

describe('uploads', () => {
  it('refuses files over 25 MB with the size in the toast and stores nothing', async () => {
    const { storage, stored } = memoryStorage();
    const { attachment, toasts } = await run(storage, fileOf('scan.pdf', 30 * MiB));
    expect(attachment).toBeNull();
    expect(stored).toEqual([]);
    expect(toasts).toEqual([['File too large (30.0 MB). Maximum is 25 MB.', 'error']]);
  });

  it('warns about files over 10 MB after compression but stores them', async () => {
    const { storage, stored } = memoryStorage();
    const { attachment, toasts } = await run(storage, fileOf('big.pdf', 12 * MiB));
    expect(attachment?.fileName).toBe('big.pdf');
    expect(stored).toHaveLength(1);
    expect(toasts).toEqual([['Large file (12.0 MB) — consider using smaller files to keep your vault lean.', 'warning']]);
  });

  it('never replaces an attachment: a compressed a.png next to a.jpg becomes a-2.jpg', async () => {
    const { storage, stored } = memoryStorage(['a.jpg', 'A-2.jpg']);
    const compress = async () => new File([new Uint8Array(10)], 'a.jpg', { type: 'image/jpeg' });
    const { attachment } = await run(storage, fileOf('a.png', 100_000, 'image/png'), compress);
    expect(attachment?.fileName).toBe('a-3.jpg');
    expect(stored).toEqual([{ name: 'a-3.jpg', type: 'image/jpeg', bytes: 10 }]);
  });

  it('reports a failed write and a name it cannot use', async () => {
    const failing = memoryStorage([], true);
    expect((await run(failing.storage, fileOf('x.pdf', 10))).toasts).toEqual([['Failed to upload x.pdf', 'error']]);
    const { storage, stored } = memoryStorage();
    const { attachment, toasts } = await run(storage, fileOf('.meta.json', 10, 'image/png'));
    expect(attachment).toBeNull();
    expect(stored).toEqual([]);
    expect(toasts[0][1]).toBe('error');
  });

  it.each([
    ['photo.png', 'photo.png'],
    ['../../etc/passwd', 'etcpasswd'],
    ['a\\b/c.png', 'abc.png'],
    ['..hidden.png', 'hidden.png'],
    ['bad\u0000\u0007name.png', 'badname.png'],
    ['.meta.json', null],
    ['...', null],
    ['my photo.jpg', 'my photo.jpg'],
  ])('file name %j is stored as %j', (name, safe) => {
    expect(safeAttachmentName(name)).toBe(safe);
  });

  it.each([
    [0, '0 B'],
    [512, '512 B'],
    [1536, '1.5 KB'],
    [3 * MiB, '3 MB'],
    [1.25 * 1024 * MiB, '1.3 GB'],
  ])('shows %i bytes as %s', (bytes, text) => {
    expect(formatAttachmentSize(bytes)).toBe(text);
  });

  it.each([
    ['image/png', '🖼️'],
    ['video/mp4', '🎬'],
    ['audio/webm', '🎵'],
    ['application/pdf', '📄'],
    ['text/csv', '📊'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', '📝'],
    ['application/vnd.ms-powerpoint', '📽️'],
    ['application/zip', '📦'],
    ['application/octet-stream', '📎'],
  ])('marks %s with %s', (type, icon) => {
    expect(attachmentIcon(type)).toBe(icon);
  });
});
