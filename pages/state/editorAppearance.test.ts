import { describe, expect, it } from 'vitest';
import { editorBackgroundVar, editorWidthClass } from './editorAppearance';

describe('editor appearance', () => {
  it.each([
    ['narrow', '42rem'],
    ['default', '48rem'],
    ['wide', '64rem'],
    ['full', 'none'],
    ['enormous', '48rem'],
  ])('editorWidthClass(%s) is %s', (width, expected) => {
    expect(editorWidthClass(width)).toBe(expected);
  });

  it.each([
    ['none', 'transparent'],
    ['custom', '#123456'],
    ['warm', 'color-mix(in srgb, var(--color-bg-primary) 60%, #F5DEB3 40%)'],
    ['rose', 'color-mix(in srgb, var(--color-bg-primary) 60%, #F0D4D4 40%)'],
    ['secondary', 'transparent'],
  ])('editorBackgroundVar(%s) is %s', (background, expected) => {
    expect(editorBackgroundVar(background, '#123456')).toBe(expected);
  });
});
