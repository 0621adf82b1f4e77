// Note files: reading, writing, round trips, refused front matter and keys we do not know.
import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { load } from 'js-yaml';
import { FrontMatterError, buildNoteMeta, parseNoteFile, serializeNoteFile } from './noteFile';
import type { NoteFrontmatter } from './types';

const ID = '5d1c7a9e-3b7f-4c1e-9a51-2f0c6d8e4b17';
const fixed = { newId: () => 'new-id', now: () => '2030-01-01T00:00:00.000Z' };
const parse = (text: string, fileName?: string) => parseNoteFile(text, fileName, fixed);

describe('serializeNoteFile', () => {
  it('writes our keys in order, tags as a block sequence and timestamps in single quotes', () => {
    const fm: NoteFrontmatter = {
      modified: '2025-01-11T08:30:12.345Z',
      created: '2025-01-10T12:00:00.000Z',
      pinned: true,
      tags: ['work', 'ideas'],
      id: ID,
    };
    expect(serializeNoteFile(fm, '# Meeting notes\n\nFirst paragraph.')).toBe(
      [
        '---',
        `id: ${ID}`,
        'tags:',
        '  - work',
        '  - ideas',
        'pinned: true',
        "created: '2025-01-10T12:00:00.000Z'",
        "modified: '2025-01-11T08:30:12.345Z'",
        '---',
        '# Meeting notes',
        '',
        'First paragraph.',
        '',
      ].join('\n'),
    );
  });

  it('leaves out keys that are empty or false', () => {
    const text = serializeNoteFile(
      { id: 'a', tags: [], pinned: false, archived: false, locked: false, fontFamily: '', coverImage: '', created: 'c', modified: 'm' },
      'body\n',
    );
    expect(text).toBe('---\nid: a\ncreated: c\nmodified: m\n---\nbody\n');
  });

  it('writes every optional key in order when set', () => {
    const text = serializeNoteFile(
      {
        id: 'a', tags: ['t'], pinned: true, archived: true, locked: true,
        fontFamily: 'serif', coverImage: '.scrivlo/attachments/a/c.png', created: 'c', modified: 'm',
      },
      '',
    );
    expect(text.split('\n').map((line) => line.split(':')[0])).toEqual([
      '---', 'id', 'tags', '  - t', 'pinned', 'archived', 'locked', 'fontFamily', 'coverImage', 'created', 'modified', '---', '',
    ]);
  });

  it.each([
    ['a colon', 'see: this', "'see: this'"],
    ['an address', 'https://example.com/a.png', "'https://example.com/a.png'"],
    ['a quote and a colon', "it's: here", "'it''s: here'"],
    ['a YAML word', 'yes', "'yes'"],
    ['a number', '2025', "'2025'"],
    ['a leading hash', '#tag', "'#tag'"],
    ['a line break', 'two\nlines', '"two\\nlines"'],
    ['a control character', 'bell\u0007', '"bell\\a"'],
    ['plain text', 'plain words', 'plain words'],
    ['non-Latin text', '日本語 ✓', '日本語 ✓'],
  ])('quotes a string holding %s only as needed', (_name, value, written) => {
    const text = serializeNoteFile({ id: 'a', fontFamily: value, created: 'c', modified: 'm' }, '');
    expect(text).toContain(`\nfontFamily: ${written}\n`);
    expect(parse(text).frontmatter?.fontFamily).toBe(value);
  });

  it('normalises CRLF in the body and ends the file with one line break', () => {
    expect(serializeNoteFile({ id: 'a', created: 'c', modified: 'm' }, 'one\r\ntwo')).toBe(
      '---\nid: a\ncreated: c\nmodified: m\n---\none\ntwo\n',
    );
  });
});

describe('parseNoteFile', () => {
  it('reads the example file', () => {
    const parsed = parse(
      `---\nid: ${ID}\ntags:\n  - work\n  - ideas\npinned: true\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-11T08:30:12.345Z'\n---\n# Meeting notes\n\nFirst paragraph.\n`,
      'meeting-notes.md',
    );
    expect(parsed).toEqual({
      frontmatter: {
        id: ID, tags: ['work', 'ideas'], pinned: true,
        created: '2025-01-10T12:00:00.000Z', modified: '2025-01-11T08:30:12.345Z',
      },
      body: '# Meeting notes\n\nFirst paragraph.',
      title: 'Meeting notes',
    });
  });

  it.each([
    ['no front matter', 'Just text\n', null, 'Just text'],
    ['four hyphens', '----\nid: x\n---\n', null, '----\nid: x\n---'],
    ['an empty front matter', '---\n---\nBody', null, 'Body'],
    ['an empty mapping', '---\n{}\n---\nBody', null, 'Body'],
    ['comments only', '---\n# just a comment\n---\nBody', null, 'Body'],
    ['a lone opening line', '---', null, ''],
    ['no closing line', '---\nid: x', { id: 'x' }, ''],
    ['CRLF line breaks', '---\r\nid: x\r\n---\r\nline 1\r\nline 2\r\n', { id: 'x' }, 'line 1\nline 2'],
    ['a byte order mark', '\uFEFF---\nid: x\n---\nBody', { id: 'x' }, 'Body'],
    ['a yaml language word', '---yaml\nid: x\n---\nBody', { id: 'x' }, 'Body'],
    ['a yml language word', '--- yml\nid: x\n---\nBody', { id: 'x' }, 'Body'],
    ['JSON front matter', '---json\n{"id": "x", "tags": ["a"], "pinned": true}\n---\nBody', { id: 'x', tags: ['a'], pinned: true }, 'Body'],
    ['body lines of three hyphens', '---\nid: x\n---\nAbove\n\n---\n\nBelow\n---\n', { id: 'x' }, 'Above\n\n---\n\nBelow\n---'],
    ['a closing line with more text', '---\nid: x\n--- after\nBody', { id: 'x' }, 'after\nBody'],
  ])('reads a file with %s', (_name, text, expected, body) => {
    const parsed = parse(text);
    if (expected === null) expect(parsed.frontmatter).toBeNull();
    else expect(parsed.frontmatter).toMatchObject(expected);
    expect(parsed.body).toBe(body);
  });

  it('fills a missing id and missing dates at each reading', () => {
    const parsed = parseNoteFile('---\ntags: [a]\n---\nBody');
    expect(parsed.frontmatter?.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(parseNoteFile('---\ntags: [a]\n---\n').frontmatter?.id).not.toBe(parsed.frontmatter?.id);
    expect(parsed.frontmatter?.created).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(parse('---\nid: ~\ncreated: null\n---\n').frontmatter).toEqual({
      id: 'new-id', created: '2030-01-01T00:00:00.000Z', modified: '2030-01-01T00:00:00.000Z',
    });
  });

  it.each([
    ['an unquoted timestamp', 'created: 2025-01-10T12:00:00Z', '2025-01-10T12:00:00.000Z'],
    ['an unquoted date', 'created: 2025-01-10', '2025-01-10T00:00:00.000Z'],
    ['a quoted date', "created: '2025-01-10'", '2025-01-10'],
  ])('reads %s as a timestamp string', (_name, line, created) => {
    expect(parse(`---\nid: x\n${line}\n---\n`).frontmatter?.created).toBe(created);
  });

  it.each([
    ['pinned as the quoted string true', "pinned: 'true'", 'pinned', undefined],
    ['pinned as false', 'pinned: false', 'pinned', undefined],
    ['tags as a single string', 'tags: work', 'tags', undefined],
    ['numeric tags', 'tags: [2025, x]', 'tags', ['2025', 'x']],
    ['a numeric id', 'id: 42', 'id', '42'],
    ['an empty id', "id: ''", 'id', 'new-id'],
  ] as const)('reads %s by the type rules', (_name, line, key, value) => {
    expect(parse(`---\n${line}\n---\n`).frontmatter?.[key]).toEqual(value);
  });

  it.each([
    ['another language', '---toml\nid = "x"\n---\nBody', /Unsupported front matter language "toml"/],
    ['invalid YAML', '---\nid: [unclosed\n---\nBody', /Invalid YAML front matter/],
    ['a thematic break and no closing line', '---\nSome text: with: colons\n', /Invalid YAML front matter/],
    ['invalid JSON', '---json\n{id: x}\n---\n', /Invalid JSON front matter/],
    ['a JavaScript function tag', '---\nid: !!js/function "function () { globalThis.hacked = true }"\n---\n', /unknown scalar tag/],
    ['an undefined tag', '---\nid: !!js/undefined ""\n---\n', /unknown scalar tag/],
    ['a local tag', '---\nid: !custom x\n---\n', /unknown scalar tag/],
    ['a list', '---\n- a\n- b\n---\n', /must be a mapping of keys to values, not a list/],
    ['a lone text', '---\nSome heading text\n---\nBody', /not a single string value/],
    ['a JSON array', '---json\n[1, 2]\n---\n', /not a list/],
    ['duplicate keys', '---\nid: a\nid: b\n---\n', /duplicated mapping key/],
    ['two YAML documents', '---\nid: a\n...\nid: b\n---\n', /more than one YAML document/],
  ])('refuses a front matter with %s', (_name, text, message) => {
    expect(() => parse(text)).toThrow(FrontMatterError);
    expect(() => parse(text)).toThrow(message);
    expect((globalThis as { hacked?: boolean }).hacked).toBeUndefined();
  });

  it('keeps a __proto__ key as plain data', () => {
    const parsed = parse('---\nid: x\n__proto__:\n  polluted: true\n---\n');
    expect(({} as { polluted?: boolean }).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(parsed.frontmatter!.extra)).toBe(Object.prototype);
    expect(serializeNoteFile(parsed.frontmatter!, '')).toContain('\n__proto__:\n  polluted: true\n');
  });

  it('takes the title from the untrimmed body, else from the file name', () => {
    expect(parse('---\nid: x\n---\n# Heading\ntext', 'file.md').title).toBe('Heading');
    expect(parse('---\nid: x\n---\n## Sub\ntext', 'My File.MD').title).toBe('My File');
    expect(parse('', undefined).title).toBe('Untitled');
  });
});

describe('unknown keys', () => {
  const file = [
    '---',
    'aliases:',
    '  - First',
    '  - Second',
    `id: ${ID}`,
    'publish: true',
    'pinned: maybe',
    'date: 2024-05-01',
    'updated: 2024-05-01T10:30:00Z',
    'nested:',
    '  list:',
    '    - a: 1',
    '      b: two words',
    'note: "multi\\nline"',
    "created: '2025-01-10T12:00:00.000Z'",
    "modified: '2025-01-10T12:00:00.000Z'",
    'tags:',
    '  - x',
    'order: 3',
    '---',
    '# Body',
    '',
  ].join('\n');

  it('survive a rewrite after our keys, in their order and with their values', () => {
    const { frontmatter, body } = parse(file);
    const rewritten = serializeNoteFile({ ...frontmatter!, archived: true }, body);
    expect(rewritten).toBe(
      [
        '---',
        `id: ${ID}`,
        'tags:',
        '  - x',
        'archived: true',
        "created: '2025-01-10T12:00:00.000Z'",
        "modified: '2025-01-10T12:00:00.000Z'",
        'aliases:',
        '  - First',
        '  - Second',
        'publish: true',
        'pinned: maybe',
        'date: 2024-05-01',
        'updated: 2024-05-01T10:30:00.000Z',
        'nested:',
        '  list:',
        '    - a: 1',
        '      b: two words',
        'note: "multi\\nline"',
        'order: 3',
        '---',
        '# Body',
        '',
      ].join('\n'),
    );
    expect(parse(rewritten).frontmatter).toEqual({ ...frontmatter, archived: true });
  });

  it('give way to our own key once it has a value again', () => {
    const { frontmatter } = parse('---\nid: x\ntags: work\n---\n');
    expect(frontmatter?.tags).toBeUndefined();
    expect(serializeNoteFile(frontmatter!, '')).toContain('\ntags: work\n');
    const tagged = serializeNoteFile({ ...frontmatter!, tags: ['home'] }, '');
    expect(tagged).toContain('\ntags:\n  - home\n');
    expect(tagged).not.toContain('work');
  });

  it('never end the front matter early, whatever their names', () => {
    const fm: NoteFrontmatter = { id: 'x', created: 'c', modified: 'm', extra: { '---': 1, '--- a': 'b', '...': 2 } };
    const parsed = parse(serializeNoteFile(fm, 'Body'));
    expect(parsed.frontmatter).toEqual(fm);
    expect(parsed.body).toBe('Body');
  });
});

describe('round trip', () => {
  // Any code point, control characters included; lone surrogates cannot come from a UTF-8 file.
  const text = fc.string({ unit: 'binary', maxLength: 40 }).filter((s) => !/\p{Cs}/u.test(s));
  const frontmatter = fc.record(
    {
      id: text.filter((s) => s.trim() !== ''),
      tags: fc.array(text, { minLength: 1, maxLength: 4 }),
      pinned: fc.constant(true),
      archived: fc.constant(true),
      locked: fc.constant(true),
      fontFamily: text.filter((s) => s !== ''),
      coverImage: text.filter((s) => s !== ''),
      created: text.filter((s) => s !== ''),
      modified: text.filter((s) => s !== ''),
    },
    { requiredKeys: ['id', 'created', 'modified'] },
  );
  // Bodies mix in lines that look like front matter delimiters.
  const line = fc.oneof(fc.constantFrom('---', '----', '--- x', '---json'), fc.string({ unit: 'grapheme', maxLength: 30 }));
  const body = fc.array(line, { maxLength: 8 }).map((lines) => lines.join('\n').replace(/\r/g, '').trim());

  it('reads back every front matter and body it writes', () => {
    fc.assert(
      fc.property(frontmatter, body, (fm, b) => {
        const parsed = parse(serializeNoteFile(fm, b));
        expect(parsed.frontmatter).toEqual(fm);
        expect(parsed.body).toBe(b);
      }),
      { numRuns: 300 },
    );
  });

  it('writes YAML that a plain YAML reader takes for the same values', () => {
    const written = serializeNoteFile({ id: ID, tags: ['a: b'], created: '2025-01-10T12:00:00.000Z', modified: 'x' }, '');
    const yaml = written.split('---\n')[1];
    expect(load(yaml)).toEqual({ id: ID, tags: ['a: b'], created: '2025-01-10T12:00:00.000Z', modified: 'x' });
  });
});

describe('buildNoteMeta', () => {
  it('builds the index record from path, front matter and body', () => {
    const fm: NoteFrontmatter = {
      id: 'n1', tags: ['a'], pinned: true, locked: true, fontFamily: 'mono', coverImage: 'https://x/y.png',
      created: '2025-01-10T12:00:00.000Z', modified: '2025-01-11T12:00:00.000Z',
    };
    expect(buildNoteMeta('projects/2025/plan.md', fm, '# Plan\n\n**Bold** start', 'Plan')).toEqual({
      id: 'n1', title: 'Plan', folderPath: 'projects/2025', tags: ['a'], isPinned: true, isArchived: false,
      isLocked: true, createdAt: fm.created, updatedAt: fm.modified, preview: 'Plan Bold start',
      fontFamily: 'mono', coverImage: 'https://x/y.png',
    });
    expect(buildNoteMeta('root.md', { id: 'n2', created: 'c', modified: 'm' }, '', 'Root')).toMatchObject({
      folderPath: null, tags: [], isPinned: false,
    });
  });
});
