// MIME guesses by extension and recorded types.
import { describe, expect, it } from 'vitest';
import { attachmentFileType, guessMimeType } from './mimeTypes';

describe('guessMimeType', () => {
  it.each([
    ['a.png', 'image/png'],
    ['a.jpg', 'image/jpeg'],
    ['a.JPEG', 'image/jpeg'],
    ['a.gif', 'image/gif'],
    ['a.webp', 'image/webp'],
    ['a.svg', 'image/svg+xml'],
    ['a.pdf', 'application/pdf'],
    ['a.json', 'application/json'],
    ['a.mp3', 'audio/mpeg'],
    ['a.wav', 'audio/wav'],
    ['a.mp4', 'video/mp4'],
    ['a.webm', 'video/webm'],
    ['a.txt', 'text/plain'],
    ['a.csv', 'text/csv'],
    ['a.zip', 'application/zip'],
    ['archive.tar.gz', 'application/octet-stream'],
    ['photo.png.exe', 'application/octet-stream'],
    ['png', 'application/octet-stream'],
    ['a.', 'application/octet-stream'],
    ['a.constructor', 'application/octet-stream'],
    ['a.__proto__', 'application/octet-stream'],
  ])('%s is %s', (name, type) => {
    expect(guessMimeType(name)).toBe(type);
  });
});

describe('attachmentFileType', () => {
  it('prefers the recorded type, else guesses', () => {
    const recorded = { 'voice.webm': 'audio/webm' };
    expect(attachmentFileType('voice.webm', recorded)).toBe('audio/webm');
    expect(attachmentFileType('clip.webm', recorded)).toBe('video/webm');
    expect(attachmentFileType('toString', recorded)).toBe('application/octet-stream');
    expect(attachmentFileType('a.png')).toBe('image/png');
  });
});
