import { describe, expect, it } from 'vitest';
import { externalFileRecord, externalFileType, openFilePaths } from './externalFile';
import { viewerKind } from './viewerContent';

describe('files handed over by the host', () => {
  it.each([
    ['report.pdf', 'application/pdf'],
    ['Scan.PDF', 'application/pdf'],
    ['photo.png', 'image/png'],
    ['photo.jpg', 'image/jpeg'],
    ['photo.JPEG', 'image/jpeg'],
    ['anim.gif', 'image/gif'],
    ['pic.webp', 'image/webp'],
    ['logo.svg', 'image/svg+xml'],
    ['old.bmp', 'image/bmp'],
    ['favicon.ico', 'image/ico'],
    ['notes.md', 'application/octet-stream'],
    ['archive.tar.gz', 'application/octet-stream'],
    ['README', 'application/octet-stream'],
    ['.png', 'application/octet-stream'],
  ])('%s has the type %s', (name, type) => {
    expect(externalFileType(name)).toBe(type);
  });

  it('builds the viewer record of the first path', () => {
    const now = new Date('2025-01-10T12:00:00.000Z');
    expect(externalFileRecord('/home/ada/Pictures/Cat photo.JPG', now)).toEqual({
      id: '__external__/Cat photo.JPG',
      noteId: '__external__',
      fileName: 'Cat photo.JPG',
      fileType: 'image/jpeg',
      fileSize: 0,
      storagePath: '/home/ada/Pictures/Cat photo.JPG',
      createdAt: '2025-01-10T12:00:00.000Z',
    });
  });

  it.each([
    ['the host payload', { paths: ['/a/one.md', '/b/two.png'] }, ['/a/one.md', '/b/two.png']],
    ['a plain list', ['/a/one.md'], ['/a/one.md']],
    ['an empty list', { paths: [] }, []],
    ['entries that are not paths', { paths: [null, 3, '', '/ok.txt'] }, ['/ok.txt']],
    ['no payload', null, []],
    ['something else', { path: '/a.md' }, []],
  ])('reads %s', (_name, payload, paths) => {
    expect(openFilePaths(payload)).toEqual(paths);
  });

  it.each([
    ['notes.md', 'application/octet-stream', 'markdown'],
    ['photo.png', 'image/png', 'image'],
    ['vault-image', 'image/webp', 'image'],
    ['server.log', 'application/octet-stream', 'text'],
    ['page.html', 'application/octet-stream', 'text'],
    ['report.pdf', 'application/pdf', 'none'],
    ['tool.exe', 'application/octet-stream', 'none'],
  ])('the simple viewer shows %s (%s) as %s', (fileName, fileType, kind) => {
    expect(viewerKind({ fileName, fileType })).toBe(kind);
  });
});
