import { load } from 'js-yaml';
import { describe, expect, it } from 'vitest';
import { buildDocx } from './docxExport';
import { downloadName, type ExportNote } from './exportNote';
import { buildMarkdownExport } from './markdownExport';
import { unzip } from './testing';

const NOW = new Date('2025-01-10T12:00:00.000Z');

function frontMatter(file: string): { data: Record<string, unknown>; rest: string } {
  const match = /^---\n([\s\S]*?)\n---\n([\s\S]*)$/.exec(file);
  if (!match) throw new Error(`no front matter in ${file}`);
  return { data: load(match[1]) as Record<string, unknown>, rest: match[2] };
}

describe('download names', () => {
  it.each([
    ['Plan', 'md', 'Plan.md'],
    ['', 'pdf', 'Untitled.pdf'],
    ['Q1/Q2: "review" notes', 'docx', 'Q1-Q2- -review- notes.docx'],
    ['../../etc/passwd', 'md', '-..-etc-passwd.md'],
    ['a\\b<c>|d?*', 'pdf', 'a-b-c--d--.pdf'],
    ['  ...  ', 'md', 'Untitled.md'],
    ['tab\there\u0007', 'md', 'tab here-.md'],
    ['CON', 'md', 'CON-note.md'],
  ] as const)('%j as %s gives %j', (title, format, expected) => {
    expect(downloadName(title, format)).toBe(expected);
  });

  it('keeps long titles under the file-name limit without splitting a character', () => {
    const name = downloadName('é'.repeat(300), 'md');
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(203);
    expect(name).toMatch(/^é+\.md$/);
  });
});

describe('Markdown export', () => {
  const note = (over: Partial<ExportNote>): ExportNote => ({ title: 'Plan', tags: [], content: '<h1>Plan</h1><p>Body</p>', ...over });

  it('writes four front-matter lines without tags and the title once', () => {
    const file = buildMarkdownExport(note({}), NOW);
    expect(file).toBe('---\ntitle: "Plan"\ndate: "2025-01-10T12:00:00.000Z"\n---\n# Plan\n\nBody');
  });

  it.each([
    ['quotes, slashes and a colon', 'He said "hi": a/b \\ c', ['x']],
    ['a line break and YAML syntax', 'one\ntwo: [three] # four', ['a "b"', 'c\\d']],
    ['an empty title', '', ['one', 'two']],
  ])('front matter with %s parses back to the same values', (_case, title, tags) => {
    const { data, rest } = frontMatter(buildMarkdownExport(note({ title, tags, content: '<p>Body</p>' }), NOW));
    expect(data).toEqual({ title, date: '2025-01-10T12:00:00.000Z', tags });
    expect(rest.startsWith(`# ${title.replace(/\n/g, ' ')}\n\nBody`)).toBe(true);
  });

  it('lists two tags on one line', () => {
    expect(buildMarkdownExport(note({ tags: ['work', 'q1'] }), NOW)).toContain('\ntags: ["work", "q1"]\n');
  });
});

describe('Word export', () => {
  async function documentXml(note: ExportNote): Promise<{ xml: string; files: string[] }> {
    const blob = await buildDocx(note);
    const entries = unzip(new Uint8Array(await blob.arrayBuffer()));
    return { xml: entries.get('word/document.xml')!.toString('utf8'), files: [...entries.keys()] };
  }
  const paragraphs = (xml: string) => xml.match(/<w:p>[\s\S]*?<\/w:p>|<w:p [\s\S]*?<\/w:p>/g) ?? [];
  const texts = (p: string) => [...p.matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((m) => m[1]).join('');

  it('writes the title once, headings, runs, bullets, quotes, code and table cells', async () => {
    const { xml, files } = await documentXml({
      title: 'Report',
      tags: [],
      content: [
        '<h1>Report</h1>',
        '<h2>Scope</h2>',
        '<p>plain <strong>bold</strong></p>',
        '<ol><li><p>first</p></li><li><p>second</p></li></ol>',
        '<blockquote><p>one</p><p>two</p></blockquote>',
        '<pre><code>let x = 1;</code></pre>',
        '<table><tbody><tr><th><p>Name</p></th><th><p>Qty</p></th></tr><tr><td><p>Apples</p></td><td><p>3</p></td></tr></tbody></table>',
        '<p><img src=".scrivlo/attachments/n1/a.png" alt="a"></p>',
      ].join(''),
    });
    const ps = paragraphs(xml);
    const byText = (t: string) => ps.find((p) => texts(p) === t)!;
    expect(ps.filter((p) => texts(p) === 'Report')).toHaveLength(1);
    expect(byText('Report')).toContain('w:val="Title"');
    expect(byText('Scope')).toContain('w:val="Heading2"');
    const runs = byText('plain bold').match(/<w:r>[\s\S]*?<\/w:r>/g)!;
    expect(runs).toHaveLength(2);
    expect(runs[0]).not.toContain('<w:b');
    expect(runs[1]).toContain('<w:b');
    for (const item of ['first', 'second']) expect(byText(item)).toContain('<w:numPr>');
    expect(byText('onetwo')).toMatch(/<w:ind w:left="720"/);
    expect(byText('onetwo')).toContain('<w:i');
    expect(byText('let x = 1;')).toContain('Courier New');
    for (const cell of ['Name', 'Qty', 'Apples', '3']) expect(byText(cell)).toBeDefined();
    expect(files.some((f) => f.startsWith('word/media/'))).toBe(false);
  });

  it('leaves out control characters that would make the file unreadable', async () => {
    const { xml } = await documentXml({ title: 'Bell\u0007 title', tags: [], content: '<p>form\u000Cfeed</p>' });
    expect(xml).toContain('Bell title');
    expect(xml).toContain('formfeed');
    expect(xml).not.toMatch(/[\u0000-\u0008\u000B\u000C\u000E-\u001F]/);
  });
});
