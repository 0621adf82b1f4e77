// Title detection and the title line of a body.
import { describe, expect, it } from 'vitest';
import { extractTitle, findTitleLine, setTitleLine } from './title';

describe('extractTitle', () => {
  it.each([
    ['the first "# " line', '# Meeting notes\n\ntext', undefined, 'Meeting notes'],
    ['a "# " line after other text', 'intro\n\n# Later title\n# Second', undefined, 'Later title'],
    ['trimmed heading text', '#   Spaced out   \n', undefined, 'Spaced out'],
    ['a level-two heading never', '## Sub\n', 'file-name.md', 'file-name'],
    ['a hash without space never', '#hashtag\n', 'file-name.md', 'file-name'],
    ['an indented hash never', ' # Indented\n', 'n.md', 'n'],
    ['a heading inside a code fence never', '```bash\n# install\n```\n', 'setup.md', 'setup'],
    ['a heading after a code fence', '~~~\n# not me\n~~~\n# Real title', undefined, 'Real title'],
    ['CRLF lines', '# Title\r\nbody', undefined, 'Title'],
    ['Unicode text', '# Café 日本 🎉', undefined, 'Café 日本 🎉'],
    ['the file name without .md in any case', 'no heading', 'Report.MD', 'Report'],
    ['the last segment of a path', 'no heading', 'a/b/plan.md', 'plan'],
    ['an empty heading falls back to the name', '# \ntext', 'fallback.md', 'fallback'],
    ['Untitled without heading or name', 'text', undefined, 'Untitled'],
    ['Untitled for a name that is only ".md"', '', '.md', 'Untitled'],
  ])('gives %s', (_name, body, fileName, title) => {
    expect(extractTitle(body, fileName)).toBe(title);
  });
});

describe('setTitleLine', () => {
  it.each([
    ['replaces the first title line', '# Old\n\ntext\n# Other', '# New\n\ntext\n# Other'],
    ['replaces a title line further down', 'intro\n# Old\nrest', 'intro\n# New\nrest'],
    ['puts a title in front when none', 'just text', '# New\n\njust text'],
    ['leaves a code sample alone', '```sh\n# comment\n```', '# New\n\n```sh\n# comment\n```'],
  ])('%s', (_name, body, expected) => {
    expect(setTitleLine(body, 'New')).toBe(expected);
    expect(extractTitle(expected)).toBe('New');
  });

  it('keeps the title on one line', () => {
    expect(setTitleLine('# Old', 'Two\nlines')).toBe('# Two lines');
  });

  it('agrees with extractTitle on which line is the title', () => {
    expect(findTitleLine('a\n```\n# x\n```\n# y')).toBe(4);
    expect(findTitleLine('none')).toBe(-1);
  });
});
