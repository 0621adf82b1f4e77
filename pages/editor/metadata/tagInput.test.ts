import { describe, expect, it } from 'vitest';
import { acceptedCover, addTag, takeCommaTags } from './tagInput';

describe('tag field', () => {
  it.each([
    [[], 'work, home,', ['work', 'home'], ''],
    [['work'], 'work,', ['work'], ''],
    [[], ' a , ,b,c', ['a', 'b'], 'c'],
    [['Work'], 'work,', ['Work', 'work'], ''],
    [[], 'plain', [], 'plain'],
  ])('%j + typing %j gives tags %j and leaves %j', (tags, typed, expected, field) => {
    expect(takeCommaTags(tags, typed)).toEqual({ tags: expected, field });
  });

  it('adds a trimmed tag once and ignores blanks', () => {
    expect(addTag(['a'], '  b ')).toEqual(['a', 'b']);
    expect(addTag(['a'], 'a')).toEqual(['a']);
    expect(addTag(['a'], '   ')).toEqual(['a']);
  });
});

describe('cover values', () => {
  it.each([
    ['https://example.com/c.png', 'https://example.com/c.png'],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['.scrivlo/attachments/n1/cover.jpg', '.scrivlo/attachments/n1/cover.jpg'],
    ['.scrivlo/attachments/other/cover.jpg', null],
    ['.scrivlo/attachments/n1/../other/x.jpg', null],
    ['.scrivlo/attachments/n1/sub/x.jpg', null],
    ['../../etc/passwd', null],
    ['javascript:alert(1)', null],
  ])('%j is shown as %j for note n1', (cover, shown) => {
    expect(acceptedCover(cover, 'n1')).toBe(shown);
  });
});
