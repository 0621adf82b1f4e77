import { act } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { FsAdapter } from '../../bridge/fsAdapter';
import { renderInto } from '../../shell/testRender';
import type { ViewerAttachment } from '../../state/uiStore';
import { externalFileRecord } from './externalFile';
import { SimpleAttachmentViewer } from './SimpleAttachmentViewer';
import { loadViewerFile, type ViewerSources } from './viewerFile';

const encode = (text: string) => new TextEncoder().encode(text);

function sources(files: Record<string, string>, sizes: Record<string, number> = {}) {
  const fs = {
    readBinaryFile: vi.fn(async (path: string) => {
      if (!(path in files)) throw new Error(`File not found: ${path}`);
      return encode(files[path]);
    }),
    stat: vi.fn(async (path: string) => ({ size: sizes[path] ?? files[path]?.length ?? 0, createdAt: new Date(), modifiedAt: new Date(), isDirectory: false })),
  } as unknown as FsAdapter;
  const readAttachment = vi.fn(async (noteId: string, fileName: string) => encode(files[`${noteId}/${fileName}`] ?? ''));
  return { fs: () => fs, readAttachment, adapter: fs } satisfies ViewerSources & { adapter: FsAdapter };
}

const vaultAttachment = (fileName: string, fileType: string): ViewerAttachment => ({
  id: `n1/${fileName}`,
  noteId: 'n1',
  fileName,
  fileType,
  fileSize: 3,
  storagePath: `.scrivlo/attachments/n1/${fileName}`,
  createdAt: '2025-01-10T12:00:00.000Z',
});

describe('reading the file the simple viewer shows', () => {
  it('reads a handed-over Markdown file from the file system', async () => {
    const src = sources({ '/home/ada/plan.md': '# Plan\n\nSteps.' });
    expect(await loadViewerFile(externalFileRecord('/home/ada/plan.md'), src)).toEqual({ kind: 'markdown', text: '# Plan\n\nSteps.' });
  });

  it('reads an image attachment of a note through the vault', async () => {
    const src = sources({ 'n1/cat.png': 'PNG' });
    const file = await loadViewerFile(vaultAttachment('cat.png', 'image/png'), src);
    expect(file.kind === 'image' && file.blob.type).toBe('image/png');
    expect(src.readAttachment).toHaveBeenCalledWith('n1', 'cat.png');
  });

  it('does not read a huge handed-over text file, nor a file it cannot show', async () => {
    const src = sources({ '/var/log/big.log': 'x', '/home/ada/report.pdf': '%PDF' }, { '/var/log/big.log': 50 * 1024 * 1024 });
    expect(await loadViewerFile(externalFileRecord('/var/log/big.log'), src)).toEqual({ kind: 'too-large', size: '50.0 MB' });
    expect(await loadViewerFile(externalFileRecord('/home/ada/report.pdf'), src)).toEqual({ kind: 'none' });
    expect(src.adapter.readBinaryFile).not.toHaveBeenCalled();
  });
});

describe('the simple viewer', () => {
  async function show(attachment: ViewerAttachment, src: ViewerSources) {
    const view = renderInto(<SimpleAttachmentViewer attachment={attachment} onClose={() => undefined} sources={src} />);
    await act(() => new Promise((r) => setTimeout(r, 0)));
    return view;
  }

  it('renders Markdown without the scripts it carries, and shows HTML files as text', async () => {
    const src = sources({
      '/tmp/note.md': '# Hello\n\n<img src=x onerror="window.__hacked=1"><script>window.__hacked=1</script>',
      '/tmp/page.html': '<script>alert(1)</script>',
    });
    const md = await show(externalFileRecord('/tmp/note.md'), src);
    const body = document.querySelector('.attachment-viewer__markdown')!;
    expect(body.querySelector('h1')?.textContent).toBe('Hello');
    expect(body.querySelector('script')).toBeNull();
    expect(body.querySelector('img')?.getAttribute('onerror')).toBeNull();
    expect(document.querySelector('.attachment-viewer__path')?.textContent).toBe('/tmp/note.md');
    md.unmount();

    const html = await show(externalFileRecord('/tmp/page.html'), src);
    expect(document.querySelector('.attachment-viewer__text')?.textContent).toBe('<script>alert(1)</script>');
    html.unmount();
  });

  it('says what went wrong when the file cannot be read', async () => {
    const view = await show(externalFileRecord('/gone/missing.txt'), sources({}, { '/gone/missing.txt': 10 }));
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Could not open missing.txt: File not found: /gone/missing.txt');
    view.unmount();
  });
});
