import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AttachmentUrlCache, imageTypeForFile } from './attachmentUrls';
import { createTestEditor, destroyTestEditor } from './testing/testEditor';

const created: Blob[] = [];
const revoked: string[] = [];

beforeEach(() => {
  created.length = 0;
  revoked.length = 0;
  // jsdom has no object URLs.
  URL.createObjectURL = (blob: Blob) => {
    created.push(blob);
    return `blob:test/${created.length}`;
  };
  URL.revokeObjectURL = (url: string) => {
    revoked.push(url);
  };
});

afterEach(() => vi.restoreAllMocks());

describe('imageTypeForFile', () => {
  it.each([
    ['a.png', 'image/png'],
    ['a.JPG', 'image/jpeg'],
    ['b.jpeg', 'image/jpeg'],
    ['c.gif', 'image/gif'],
    ['d.webp', 'image/webp'],
    ['e.svg', 'image/svg+xml'],
    ['f.bmp', 'image/png'],
    ['noext', 'image/png'],
  ])('%s is %s', (name, type) => {
    expect(imageTypeForFile(name)).toBe(type);
  });
});

describe('AttachmentUrlCache', () => {
  it('reads an attachment once, types the blob by extension and reuses the URL', async () => {
    const read = vi.fn(async () => new Uint8Array([1, 2, 3]));
    const cache = new AttachmentUrlCache(read);
    const [a, b] = await Promise.all([
      cache.resolve('../.scrivlo/attachments/n1/photo.JPG'),
      cache.resolve('../.scrivlo/attachments/n1/photo.JPG'),
    ]);
    expect(a).toBe('blob:test/1');
    expect(b).toBe(a);
    expect(await cache.resolve('../.scrivlo/attachments/n1/photo.JPG')).toBe(a);
    expect(read).toHaveBeenCalledTimes(1);
    expect(read).toHaveBeenCalledWith('n1', 'photo.JPG');
    expect(created[0].type).toBe('image/jpeg');
    expect(created[0].size).toBe(3);
  });

  it('gives null for a failed read and tries again next time', async () => {
    const read = vi.fn().mockRejectedValueOnce(new Error('gone')).mockResolvedValueOnce(new Uint8Array([1]));
    const cache = new AttachmentUrlCache(read);
    expect(await cache.resolve('.scrivlo/attachments/n/a.png')).toBeNull();
    expect(await cache.resolve('.scrivlo/attachments/n/a.png')).toBe('blob:test/1');
  });

  it.each(['https://x.test/a.png', '.scrivlo/attachments/../secret.png', 'notes/a.png'])(
    'does not read %s',
    async (src) => {
      const read = vi.fn(async () => new Uint8Array());
      expect(await new AttachmentUrlCache(read).resolve(src)).toBeNull();
      expect(read).not.toHaveBeenCalled();
    },
  );

  it('revokes every URL it made when cleared, including one still loading', async () => {
    let finish: (bytes: Uint8Array) => void = () => undefined;
    const read = vi
      .fn()
      .mockResolvedValueOnce(new Uint8Array([1]))
      .mockReturnValueOnce(new Promise<Uint8Array>((resolve) => (finish = resolve)));
    const cache = new AttachmentUrlCache(read);
    await cache.resolve('.scrivlo/attachments/n/a.png');
    const late = cache.resolve('.scrivlo/attachments/n/b.png');
    cache.clear();
    finish(new Uint8Array([2]));
    expect(await late).toBeNull();
    expect(revoked).toEqual(['blob:test/1']);
    expect(created).toHaveLength(1);
  });
});

describe('image view', () => {
  it('shows attachment images from object URLs and revokes them when the editor goes away', async () => {
    const read = vi.fn(async () => new Uint8Array([9]));
    const editor = createTestEditor(
      '<p><img src=".scrivlo/attachments/n/a.png" alt="A"><img src="https://x.test/b.png" alt="B"><img src=".scrivlo/attachments/n/a.png" alt="C"></p>',
      { readAttachment: read },
    );
    await vi.waitFor(() => {
      const sources = [...editor.view.dom.querySelectorAll('.image-frame img')].map((img) => img.getAttribute('src'));
      expect(sources).toEqual(['blob:test/1', 'https://x.test/b.png', 'blob:test/1']);
    });
    expect(read).toHaveBeenCalledTimes(1);
    // The stored document keeps the vault path.
    expect(editor.getHTML()).toContain('src=".scrivlo/attachments/n/a.png"');
    destroyTestEditor(editor);
    expect(revoked).toEqual(['blob:test/1']);
  });
});
