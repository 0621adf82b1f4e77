// The fast front-matter reader must give exactly what the full YAML parser gives, or decline.
import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { CORE_SCHEMA, loadAll, timestampTag } from 'js-yaml';
import { writeFrontMatter } from './frontMatter';
import { readSimpleFrontMatter } from './simpleYaml';

const SCHEMA = CORE_SCHEMA.withTags(timestampTag);

/** The full parser's mapping, or 'error' when it refuses the text. */
function fullParse(raw: string): unknown {
  try {
    const documents = loadAll(raw, { schema: SCHEMA });
    return documents.length === 1 ? documents[0] : 'error';
  } catch {
    return 'error';
  }
}

const word = fc.stringMatching(/^[A-Za-zÀ-ɏ0-9 _./'#:-]{1,16}$/);
const anyText = fc.oneof(word, fc.string({ unit: 'grapheme', maxLength: 24 }));
const timestamp = fc
  .date({ min: new Date('1970-01-01T00:00:00.000Z'), max: new Date('2999-12-31T23:59:59.999Z'), noInvalidDate: true })
  .map((d) => d.toISOString());

/** Front matter as the program writes it, with the values a note may really hold. */
const ownStyle = fc
  .record(
    {
      id: fc.uuid(),
      tags: fc.array(fc.oneof(word, anyText), { minLength: 1, maxLength: 4 }),
      pinned: fc.constant(true),
      archived: fc.constant(true),
      locked: fc.constant(true),
      fontFamily: fc.constantFrom('sans', 'serif', 'mono', 'rounded'),
      coverImage: fc.oneof(fc.uuid().map((id) => `.scrivlo/attachments/${id}/cover image.png`), fc.webUrl(), anyText),
      created: timestamp,
      modified: timestamp,
      title: fc.oneof(word, anyText),
    },
    { requiredKeys: ['id', 'created', 'modified'] },
  )
  .map((data) => writeFrontMatter(data));

describe('readSimpleFrontMatter', () => {
  it('reads a typical front matter of ours, and reads it as the full parser does', () => {
    const raw = [
      'id: 5d1c7a9e-3b7f-4c1e-9a51-2f0c6d8e4b17',
      'tags:',
      '  - work',
      "  - 'q3: plans'",
      'pinned: true',
      "coverImage: '.scrivlo/attachments/5d1c/it''s.png'",
      "created: '2025-01-10T12:00:00.000Z'",
      "modified: '2025-01-11T08:30:12.345Z'",
      '',
    ].join('\n');
    const fast = readSimpleFrontMatter(raw);
    expect(fast).toEqual({
      id: '5d1c7a9e-3b7f-4c1e-9a51-2f0c6d8e4b17',
      tags: ['work', 'q3: plans'],
      pinned: true,
      coverImage: ".scrivlo/attachments/5d1c/it's.png",
      created: '2025-01-10T12:00:00.000Z',
      modified: '2025-01-11T08:30:12.345Z',
    });
    expect(fast).toStrictEqual(fullParse(raw));
  });

  it('gives the full parser’s result for everything the program writes', () => {
    let accepted = 0;
    fc.assert(
      fc.property(ownStyle, (raw) => {
        const fast = readSimpleFrontMatter(raw);
        if (fast === undefined) return;
        accepted += 1;
        expect(fast).toStrictEqual(fullParse(raw));
      }),
      { numRuns: 1000 },
    );
    expect(accepted).toBeGreaterThan(100);
  });

  it('takes the fast way for the ordinary notes the program writes', () => {
    const ordinary = fc
      .record({ id: fc.uuid(), tags: fc.array(fc.stringMatching(/^[A-Za-z][A-Za-z0-9À-ɏ_-]{0,15}$/), { maxLength: 4 }), created: timestamp, modified: timestamp })
      .map(({ tags, ...rest }) => writeFrontMatter(tags.length ? { id: rest.id, tags, created: rest.created, modified: rest.modified } : rest));
    fc.assert(
      fc.property(ordinary, (raw) => {
        expect(readSimpleFrontMatter(raw)).toBeDefined();
      }),
      { numRuns: 300 },
    );
  });

  it.each([
    ['a comment', '# note\nid: a\n'],
    ['a trailing comment', 'id: a # note\n'],
    ['a blank line', 'id: a\n\ntitle: b\n'],
    ['double quotes', 'title: "a\\tb"\n'],
    ['a number', 'order: 3\n'],
    ['an unquoted date', 'created: 2025-01-10\n'],
    ['an unquoted timestamp', 'created: 2025-01-10T12:00:00.000Z\n'],
    ['a flow sequence', 'tags: [a, b]\n'],
    ['a flow mapping', 'meta: {a: 1}\n'],
    ['an anchor and alias', 'a: &x b\nc: *x\n'],
    ['a merge key', 'base: b\n<<: {a: 1}\n'],
    ['a tagged value', 'a: !!str 3\n'],
    ['a tab', 'a:\tb\n'],
    ['a zero-indented sequence', 'tags:\n- a\n'],
    ['a key with no value', 'tags:\nid: a\n'],
    ['a nested mapping', 'meta:\n  a: b\n'],
    ['a folded scalar', 'a: >\n  b\n'],
    ['a multi-line plain scalar', 'a: b\n  c\n'],
    ['a duplicated key', 'a: b\na: c\n'],
    ['null written as ~', 'a: ~\n'],
    ['a document marker', '---\na: b\n'],
    ['a document end', 'a: b\n...\n'],
    ['a directive', '%YAML 1.2\na: b\n'],
    ['a key that is a literal', 'true: a\n'],
    ['a quoted key', "'a': b\n"],
    ['trailing spaces', 'a: b \n'],
    ['a lone quote inside quotes', "a: 'it's'\n"],
    ['a control character', "a: 'b\u0007'\n"],
    ['a byte-order mark inside', "a: '\uFEFF'\n"],
    ['a number-like item', 'tags:\n  - 2025\n'],
    ['an empty text', ''],
  ])('declines %s', (_, raw) => {
    expect(readSimpleFrontMatter(raw)).toBeUndefined();
  });

  it('declines or agrees with the full parser on any YAML-like text', () => {
    const bit = fc.constantFrom(
      'a', 'Z', 'id', 'true', 'False', 'null', 'Null', 'yes', 'no', 'on', '~', ':', ': ', ' ', "'", "''", '"', '#', ' #',
      '[', ']', '{', '}', ',', '&', '*', '!', '|', '>', '%', '@', '`', '?', '-', '- ', '.', '/', '_', '0', '12', '1e3',
      '0x1F', '.inf', '2025-01-10', 'T12:00:00Z', '\t', '\u00A0', '\u2028', '\u0085', '\uFEFF', '\u0007', 'é', 'ß',
      '日本', '\uD83D\uDE00', '\uD83D', '\\',
    );
    const text = fc.array(bit, { maxLength: 6 }).map((bits) => bits.join(''));
    const often = <T,>(usual: fc.Arbitrary<T>, odd: fc.Arbitrary<T>) => fc.oneof({ arbitrary: usual, weight: 5 }, { arbitrary: odd, weight: 1 });
    const value = often(
      fc.oneof(fc.stringMatching(/^[A-Za-z][A-Za-z0-9 é'_.-]{0,8}$/), text.map((t) => `'${t}'`), fc.uuid(), fc.constantFrom('true', 'FALSE', 'Null')),
      text,
    );
    const key = often(
      fc.constantFrom('id', 'tags', 'title', 'a', 'b-c', 'x1', 'coverImage', 'k_2', 'fontFamily'),
      fc.oneof(fc.constantFrom('true', '__proto__', ' a', 'a b', '', '1'), text),
    );
    const separator = often(fc.constant(': '), fc.constantFrom(':', ' : ', ':  ', ':\t'));
    const itemStart = often(fc.constant('  - '), fc.constantFrom('- ', '   - ', '  -', '  -  '));
    const entry = fc.oneof(
      fc.tuple(key, separator, value).map((parts) => parts.join('')),
      fc.tuple(key, fc.array(fc.tuple(itemStart, value), { maxLength: 3 })).map(
        ([name, items]) => [`${name}:`, ...items.map((item) => item.join(''))].join('\n'),
      ),
      text,
    );
    const doc = fc
      .tuple(fc.uniqueArray(entry, { maxLength: 6, selector: (line) => line.split(':')[0] }), fc.constantFrom('\n', '\n', ''))
      .map(([lines, end]) => lines.join('\n') + end);
    let accepted = 0;
    fc.assert(
      fc.property(doc, (raw) => {
        const fast = readSimpleFrontMatter(raw);
        if (fast === undefined) return;
        accepted += 1;
        expect(fast).toStrictEqual(fullParse(raw));
      }),
      { numRuns: 10000 },
    );
    // The property is only worth something when the fast way is taken often enough.
    expect(accepted).toBeGreaterThan(250);
  });
});
