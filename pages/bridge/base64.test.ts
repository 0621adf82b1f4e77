import { describe, expect, it } from 'vitest';
import { base64ToBytes, bytesToBase64 } from './base64';
import { sampleBytes } from './testing/fsAdapterContract';

const CHUNK = 3 * 8192;

describe('Base64 payloads', () => {
  it.each([0, 1, 2, 3, 256, CHUNK - 1, CHUNK, CHUNK + 1, 3 * CHUNK + 2])(
    'encodes %i bytes as standard Base64 and decodes them back',
    (length) => {
      const bytes = sampleBytes(length);
      const text = bytesToBase64(bytes);
      expect(text).toBe(Buffer.from(bytes).toString('base64'));
      expect(base64ToBytes(text)).toEqual(bytes);
    },
  );

  it('round-trips a large file', () => {
    const bytes = sampleBytes(8 * 1024 * 1024 + 7);
    const back = base64ToBytes(bytesToBase64(bytes));
    expect(Buffer.compare(Buffer.from(back), Buffer.from(bytes))).toBe(0);
  });

  it('ignores line breaks in the text', () => {
    expect(Array.from(base64ToBytes('AAEC\r\nAwQF\n'))).toEqual([0, 1, 2, 3, 4, 5]);
  });

  it.each(['abc', 'AA==AAAA', 'A*B='])('rejects malformed text %j', (text) => {
    expect(() => base64ToBytes(text)).toThrow();
  });
});
