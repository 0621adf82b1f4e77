import { describe, expect, it } from 'vitest';
import { cardGradient, cardGradientColors, titleHash } from './cardGradient';

describe('card gradient', () => {
  it.each([
    ['', 0],
    ['a', 97],
    ['ab', 97 * 31 + 98],
  ])('hashes %j to %d', (title, hash) => {
    expect(titleHash(title)).toBe(hash);
  });

  it('wraps h × 32 to 32 bits but not the sum', () => {
    // A long title drives h past 32 bits, where only the multiplication wraps.
    const title = 'The quarterly planning meeting with Dr. Müller in São Paulo 🙂';
    let h = 0n;
    for (let i = 0; i < title.length; i++) h = BigInt(title.charCodeAt(i)) + BigInt.asIntN(32, h * 32n) - h;
    expect(BigInt(titleHash(title))).toBe(h);
    expect(Math.abs(titleHash(title))).toBeGreaterThan(2 ** 31);
  });

  it('picks the palette entry at |h| mod 6 and the one two further', () => {
    // 97 % 6 = 1; 3105 % 6 = 3; a negative hash counts by its magnitude.
    expect(cardGradientColors('a')).toEqual(['green', 'purple']);
    expect(cardGradientColors('ab')).toEqual(['purple', 'teal']);
    const negative = ['zzzzzz', 'Weekly meeting', 'Plan'].find((t) => titleHash(t) < 0)!;
    const index = Math.abs(titleHash(negative)) % 6;
    const palette = ['blue', 'green', 'orange', 'purple', 'red', 'teal'];
    expect(cardGradientColors(negative)).toEqual([palette[index], palette[(index + 2) % 6]]);
  });

  it('gives the same picture for the same title, and "Untitled" for an empty one', () => {
    expect(cardGradient('Plan')).toBe(cardGradient('Plan'));
    expect(cardGradient('')).toBe(cardGradient('Untitled'));
    expect(cardGradient('Plan')).toMatch(/^linear-gradient\(135deg, var\(--color-folder-\w+\), var\(--color-folder-\w+\)\)$/);
  });
});
