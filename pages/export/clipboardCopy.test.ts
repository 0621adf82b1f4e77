import { describe, expect, it, vi } from 'vitest';
import { copyRichText, plainTextOf } from './clipboardCopy';

const HTML = '<h1>Tom &amp; Jerry</h1><p>a &lt;b&gt; c<br>next</p><ul><li><p>one</p></li><li><p>two</p></li></ul><table><tbody><tr><td><p>x</p></td><td><p>y</p></td></tr></tbody></table>';
const PLAIN = 'Tom & Jerry\na <b> c\nnext\none\ntwo\nx\ty';

describe('copy as formatted text', () => {
  it('reads as a reader sees it: entities decoded, one line per block', () => {
    expect(plainTextOf(HTML)).toBe(PLAIN);
  });

  it('puts HTML and plain text on the clipboard together', async () => {
    vi.stubGlobal('ClipboardItem', class {
      constructor(readonly items: Record<string, Blob>) {}
    });
    const write = vi.fn(async () => undefined);
    const writeText = vi.fn(async () => undefined);
    expect(await copyRichText(HTML, { write, writeText })).toBe('rich');
    const item = (write.mock.calls[0] as unknown as [[{ items: Record<string, Blob> }]])[0][0];
    expect(await item.items['text/html'].text()).toBe(HTML);
    expect(await item.items['text/plain'].text()).toBe(PLAIN);
    expect(writeText).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });

  it.each([
    ['the rich write is refused', { write: async () => Promise.reject(new DOMException('denied', 'NotAllowedError')) }],
    ['there is no rich write', {}],
  ])('falls back to the plain text when %s', async (_case, clipboard) => {
    const writeText = vi.fn(async () => undefined);
    expect(await copyRichText(HTML, { ...clipboard, writeText })).toBe('plain');
    expect(writeText).toHaveBeenCalledWith(PLAIN);
  });

  it('fails when the plain text is refused too', async () => {
    const refuse = async () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
    await expect(copyRichText(HTML, { write: refuse, writeText: refuse })).rejects.toThrow();
    await expect(copyRichText(HTML, undefined)).rejects.toThrow('The clipboard is not available');
  });
});
