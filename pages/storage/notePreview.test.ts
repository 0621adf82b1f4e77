import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { extractPreview, stripMarkdown } from './format';
import { previewFromPlainText } from './notePreview';

describe('previewFromPlainText', () => {
  it('agrees with extractPreview of the body', () => {
    const pieces = fc.constantFrom('word', ' ', '\n', '\n\n\n', '# ', '**b**', '`c`', '😀', 'é', '---', '![a](x.png)', '  ', '\t');
    const body = fc.array(pieces, { maxLength: 80 }).map((parts) => parts.join(''));
    fc.assert(
      fc.property(body, fc.integer({ min: 1, max: 40 }), (text, max) => {
        expect(previewFromPlainText(stripMarkdown(text), max)).toBe(extractPreview(text, max));
      }),
      { numRuns: 500 },
    );
  });
});
