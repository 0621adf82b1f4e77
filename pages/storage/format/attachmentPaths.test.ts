// Attachment references in editor and disk form, both directions.
import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import {
  attachmentVaultPath,
  diskPrefix,
  normalizePaths,
  parseAttachmentPath,
  rewritePathsForDisk,
} from './attachmentPaths';
import { blankOutCode } from './markdownCode';

const A = '.scrivlo/attachments/n1';

describe('attachmentVaultPath and parseAttachmentPath', () => {
  it('builds the vault path', () => {
    expect(attachmentVaultPath('n1', 'my photo.png')).toBe(`${A}/my photo.png`);
  });

  it.each([
    ['editor form', `${A}/a.png`, { noteId: 'n1', fileName: 'a.png' }],
    ['disk form at the root', `./${A}/a.png`, { noteId: 'n1', fileName: 'a.png' }],
    ['disk form two levels down', `../../${A}/a.png`, { noteId: 'n1', fileName: 'a.png' }],
    ['mixed prefixes', `./.././${A}/a.png`, { noteId: 'n1', fileName: 'a.png' }],
    ['spaces and parentheses', `../${A}/my photo (1).png`, { noteId: 'n1', fileName: 'my photo (1).png' }],
    ['a path ending after the note id', `${A}`, null],
    ['a path ending in a slash', `${A}/`, null],
    ['another folder', '.scrivlo/trash/n1/a.png', null],
    ['a lookalike folder', '.scrivlo/attachments-old/n1/a.png', null],
    ['a nested lookalike', `notes/${A}/a.png`, null],
    ['a web address', 'https://example.com/.scrivlo/attachments/n1/a.png', null],
    ['a file name stepping out', `${A}/../../vault.json`, null],
    ['a note id stepping out', '.scrivlo/attachments/../x.md', null],
    ['a backslash traversal', `${A}/..\\..\\secret`, null],
  ])('reads %s', (_name, path, expected) => {
    expect(parseAttachmentPath(path)).toEqual(expected);
  });
});

describe('rewritePathsForDisk and normalizePaths', () => {
  it.each([
    ['n.md', './'],
    ['a/n.md', '../'],
    ['projects/2025/plan.md', '../../'],
  ])('uses the prefix of a note at %s', (notePath, prefix) => {
    expect(diskPrefix(notePath)).toBe(prefix);
    const editor = `![a](${A}/a.png)`;
    const disk = rewritePathsForDisk(editor, notePath);
    expect(disk).toBe(`![a](${prefix}${A}/a.png)`);
    expect(normalizePaths(disk)).toBe(editor);
  });

  // Each row: editor form, disk form for a note at a/b/n.md.
  it.each([
    ['an image', `![cat](${A}/cat.png)`, `![cat](../../${A}/cat.png)`],
    ['spaces and parentheses', `![x](${A}/my photo (1).png)`, `![x](../../${A}/my photo (1).png)`],
    ['an angle-bracket address', `![x](<${A}/my photo.png>)`, `![x](<../../${A}/my photo.png>)`],
    ['a title', `![x](${A}/a.png "A title")`, `![x](../../${A}/a.png "A title")`],
    ['brackets in the alt text', `![a [b] c](${A}/a.png)`, `![a [b] c](../../${A}/a.png)`],
    ['an empty alt text', `![](${A}/a.png)`, `![](../../${A}/a.png)`],
    ['an img tag', `<img src="${A}/a.png" width="200">`, `<img src="../../${A}/a.png" width="200">`],
    ['an upper-case tag with single quotes', `<IMG alt='x > y' SRC='${A}/a b.png'>`, `<IMG alt='x > y' SRC='../../${A}/a b.png'>`],
    ['an img tag over lines', `<img\n  data-width="3"\n  src="${A}/a.png">`, `<img\n  data-width="3"\n  src="../../${A}/a.png">`],
    ['several references on one line', `![1](${A}/1.png) and ![2](${A}/2.png)`, `![1](../../${A}/1.png) and ![2](../../${A}/2.png)`],
  ])('rewrites %s both ways', (_name, editor, disk) => {
    expect(rewritePathsForDisk(editor, 'a/b/n.md')).toBe(disk);
    expect(normalizePaths(disk)).toBe(editor);
  });

  it.each([
    ['a link (not an image)', `[file](${A}/a.pdf)`],
    ['a path inside another folder', `![x](notes/${A}/a.png)`],
    ['a lookalike folder', '![x](.scrivlo/attachments-old/n1/a.png)'],
    ['a web address', '![x](https://example.com/.scrivlo/attachments/n1/a.png)'],
    ['a data-src attribute', `<img data-src="${A}/a.png">`],
    ['a different tag', `<image src="${A}/a.png">`],
    ['inline code', `Write \`![x](${A}/a.png)\` to embed.`],
    ['a fenced code block', `\`\`\`md\n![x](${A}/a.png)\n<img src="${A}/b.png">\n\`\`\``],
    ['text outside any reference', `The folder ${A}/ holds files.`],
  ])('leaves %s alone', (_name, markdown) => {
    expect(rewritePathsForDisk(markdown, 'a/n.md')).toBe(markdown);
    expect(normalizePaths(markdown)).toBe(markdown);
  });

  it('rewrites an image next to a code span in its alt text', () => {
    expect(rewritePathsForDisk(`![a \`b\` c](${A}/a.png)`, 'n.md')).toBe(`![a \`b\` c](./${A}/a.png)`);
  });

  it('reads every disk prefix as editor form', () => {
    for (const prefix of ['./', '../', '../../', './../', '.../']) {
      expect(normalizePaths(`![x](${prefix}${A}/a.png)`)).toBe(`![x](${A}/a.png)`);
    }
  });

  it('never prefixes twice and corrects the prefix of a moved note', () => {
    const atRoot = rewritePathsForDisk(`![x](${A}/a.png)`, 'n.md');
    expect(rewritePathsForDisk(atRoot, 'n.md')).toBe(atRoot);
    expect(rewritePathsForDisk(atRoot, 'a/b/n.md')).toBe(`![x](../../${A}/a.png)`);
  });

  it('is undone by normalizePaths for any body in editor form', () => {
    const piece = fc.oneof(
      fc.string({ unit: 'grapheme', maxLength: 20 }),
      fc.string({ maxLength: 10 }).map((name) => `![${name.replace(/[[\]\\]/g, '')}](${A}/${name}.png)`),
      fc.string({ maxLength: 10 }).map((name) => `<img src="${A}/${name.replace(/"/g, '')}.png">`),
      fc.constantFrom('`', '```', '\n', '](', '![', '<img '),
    );
    const depth = fc.array(fc.constantFrom('a', 'b c'), { maxLength: 3 }).map((dirs) => [...dirs, 'n.md'].join('/'));
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 12 }), depth, (pieces, notePath) => {
        const editor = normalizePaths(pieces.join(''));
        expect(normalizePaths(rewritePathsForDisk(editor, notePath))).toBe(editor);
      }),
      { numRuns: 300 },
    );
  });
});

// The rewriting as it was before it shared one blanked copy and skipped texts without references:
// every call blanked the code of the whole text.
const ALT = String.raw`!\[(?:[^\[\]\\\n]|\\.|\[(?:[^\[\]\\\n]|\\.)*\])*\]\(\s*<?`;
const ATTR = String.raw`\s+[^\s"'=<>/\x60]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>\x60]+))?`;
const IMG = String.raw`<[iI][mM][gG](?:${ATTR})*?\s+[sS][rR][cC]\s*=\s*["']`;
const LEAD = `(${ALT}|${IMG})`;
const DISK_FORM = new RegExp(`${LEAD}((?:\\.+/)+)(?=\\.scrivlo/attachments/)`, 'g');
const EDITOR_FORM = new RegExp(`${LEAD}(?=\\.scrivlo/attachments/)`, 'g');

function editBefore(markdown: string, pattern: RegExp, edit: (m: RegExpExecArray) => [number, number, string]): string {
  const scan = blankOutCode(markdown);
  let out = '';
  let from = 0;
  for (const m of scan.matchAll(pattern)) {
    const [start, end, text] = edit(m);
    out += markdown.slice(from, start) + text;
    from = end;
  }
  return out + markdown.slice(from);
}

const normalizeBefore = (markdown: string) =>
  editBefore(markdown, DISK_FORM, (m) => [m.index + m[1].length, m.index + m[1].length + m[2].length, '']);

const rewriteBefore = (markdown: string, notePath: string) =>
  editBefore(normalizeBefore(markdown), EDITOR_FORM, (m) => [m.index + m[1].length, m.index + m[1].length, diskPrefix(notePath)]);

describe('rewritePathsForDisk and normalizePaths against the former rewriting', () => {
  // References in both forms, lookalikes, and the code, line ends and characters around them.
  const piece = fc.constantFrom(
    'word ', 'é', '😀', '\n', '\r\n', '\n\n', '`', '``', '\\`', '```\n', '~~~\n', '   ```js\n', '---\n', 'title: x\n',
    '![a](', '![a `]` b](', '![[x]](', '<', '<img src="', "<IMG alt='>' SRC='", '<img\n src="', '(', ')', '"', '>', ']',
    './', '../', '../../', '.../', `${A}/a.png`, `${A}/my photo (1).png`, '.scrivlo/attachments-old/', 'https://x.org/',
  );
  const notePath = fc.constantFrom('n.md', 'a/n.md', 'a/b c/n.md');

  it('gives the same text for random mixes of references and code', () => {
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 40 }), notePath, (pieces, path) => {
        const markdown = pieces.join('');
        expect(normalizePaths(markdown)).toBe(normalizeBefore(markdown));
        expect(rewritePathsForDisk(markdown, path)).toBe(rewriteBefore(markdown, path));
      }),
      { numRuns: 3000 },
    );
  });

  it.each([
    ['front matter and an image', `---\nid: n1\n---\n# T\n\n![x](${A}/a.png)\n`],
    ['a disk-form image and an editor-form one', `![x](../${A}/a.png) <img src="${A}/b.png">`],
    ['an image inside a fence, another after it', `\`\`\`\n![x](${A}/a.png)\n\`\`\`\r\n![y](./${A}/b.png)`],
    ['an image in a code span and one beside it', `\`![x](${A}/a.png)\` ![y](${A}/b.png)`],
  ])('gives the same text for %s', (_name, markdown) => {
    for (const path of ['n.md', 'a/b/n.md']) {
      expect(rewritePathsForDisk(markdown, path)).toBe(rewriteBefore(markdown, path));
      expect(normalizePaths(markdown)).toBe(normalizeBefore(markdown));
    }
  });
});
