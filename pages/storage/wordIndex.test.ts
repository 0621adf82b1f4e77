// The word index must never change what a search finds: every answer is compared with a plain
// scan of every note, the way search worked without the index.
import { afterEach, describe, expect, it } from 'vitest';
import fc from 'fast-check';
import type { NoteMeta } from './format';
import { CacheProvider } from './cacheProvider';
import { excerptAround } from './searchExcerpt';
import { WordIndex } from './wordIndex';

interface Fixture {
  id: string;
  title: string;
  tags: string[];
  plaintext: string;
}

function meta({ id, title, tags }: Fixture): NoteMeta {
  return {
    id,
    title,
    folderPath: null,
    tags,
    isPinned: false,
    isArchived: false,
    isLocked: false,
    createdAt: '2025-01-10T12:00:00.000Z',
    updatedAt: '2025-01-10T12:00:00.000Z',
    preview: '',
  };
}

/** Every note, by id, whose title, text or a tag contains the query, with the excerpt of its text. */
function scan(notes: readonly Fixture[], query: string): [string, string | null][] {
  const q = query.toLowerCase();
  return [...notes]
    .sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))
    .flatMap((note): [string, string | null][] => {
      const at = note.plaintext.toLowerCase().indexOf(q);
      if (at !== -1) return [[note.id, excerptAround(note.plaintext, at, q.length)]];
      const labels = [note.title, ...note.tags].map((label) => label.toLowerCase());
      return labels.some((label) => label.includes(q)) ? [[note.id, null]] : [];
    });
}

async function answers(cache: CacheProvider, query: string): Promise<[string, string | null][]> {
  return (await cache.search(query)).map((result) => [result.note.id, result.snippet]);
}

async function filled(notes: readonly Fixture[]): Promise<CacheProvider> {
  const cache = new CacheProvider();
  await cache.rebuildFromNotes(notes.map((note) => ({ metadata: meta(note), plaintext: note.plaintext, filePath: `${note.id}.md` })));
  return cache;
}

afterEach(async () => {
  await new CacheProvider().clear();
});

const NOTES: Fixture[] = [
  { id: 'a', title: 'Weekly meeting', tags: ['work'], plaintext: 'Agenda: the quarterly planning, then (maybe) a *bold* idea.' },
  { id: 'b', title: 'Paris', tags: ['Travel', 'food-notes'], plaintext: 'We ate at a CAFÉ near the river; Dr. Müller paid.' },
  { id: 'c', title: 'Numbers 2991', tags: [], plaintext: 'quarterly  planning with two spaces, re-planning later' },
  { id: 'd', title: 'Ends with plan', tags: [], plaintext: 'ning starts the text' },
  { id: 'e', title: 'Ελληνικά', tags: [], plaintext: 'ΟΔΟΣ and İstanbul; straße' },
  { id: 'f', title: '', tags: ['recipe'], plaintext: `${'word '.repeat(30)}needle ${'tail '.repeat(30)}` },
  { id: 'g', title: 'Planning quarterly', tags: ['planning-quarterly'], plaintext: 'Planning comes first, quarterly: later; quarterly, planning.' },
];

describe('search with the word index', () => {
  it.each([
    ['inside a word', 'eetin'],
    ['whole word in the text', 'planning'],
    ['two words', 'quarterly planning'],
    ['two words, two spaces between', 'quarterly  planning'],
    ['two words, in the other order', 'planning quarterly'],
    ['two words across a comma', 'quarterly, planning'],
    ['three words', 'planning comes first'],
    ['trailing space', 'planning '],
    ['leading space', ' planning'],
    ['across a hyphen', 're-plan'],
    ['only punctuation', '('],
    ['punctuation and word', '(maybe)'],
    ['asterisk', '*bold'],
    ['only spaces', '   '],
    ['empty', ''],
    ['one letter', 'q'],
    ['case and accents', 'café'],
    ['upper-case query', 'MÜLLER'],
    ['title only', 'weekly'],
    ['tag only', 'travel'],
    ['tag across its hyphen', 'food-no'],
    ['never across title and text', 'plan ning'],
    ['digits', '2991'],
    ['Greek capitals', 'οδος'],
    ['dotted capital I', 'i̇stanbul'],
    ['sharp s', 'straße'],
    ['excerpt cut on both sides', 'needle'],
    ['absent', 'xylophone-zeppelin'],
  ])('%s: %j finds what a scan of every note finds', async (_, query) => {
    const cache = await filled(NOTES);
    const before = await answers(cache, query);
    await cache.whenIndexed();
    expect(await answers(cache, query)).toEqual(scan(NOTES, query));
    expect(before).toEqual(scan(NOTES, query));
  });

  it('follows puts, replacements, removals and clearing, before and after they are indexed', async () => {
    const cache = await filled(NOTES);
    await cache.whenIndexed();
    const notes = new Map(NOTES.map((note) => [note.id, note]));
    const queries = ['meeting', 'planning', 'quarterly planning', 'weekly', 'renamed', 'spaces', 'fresh note'];
    const expectScan = async () => {
      for (const query of queries) expect(await answers(cache, query)).toEqual(scan([...notes.values()], query));
    };
    const put = (note: Fixture) => async () => {
      notes.set(note.id, note);
      await cache.putNote(meta(note), note.plaintext, `${note.id}.md`);
    };
    const remove = (id: string) => async () => {
      notes.delete(id);
      await cache.removeNote(id);
    };
    const steps = [
      put({ id: 'a', title: 'Renamed', tags: [], plaintext: 'nothing about planning meetings now' }),
      put({ id: '0', title: 'New first', tags: ['weekly'], plaintext: 'a fresh quarterly planning note' }),
      () => cache.whenIndexed(),
      remove('c'),
      put({ id: 'cc', title: 'Between', tags: [], plaintext: 'fresh note: quarterly planning' }),
      () => cache.whenIndexed(),
      remove('0'),
      put({ id: 'z', title: 'Last', tags: ['meeting'], plaintext: 'a fresh  note' }),
      () => cache.whenIndexed(),
    ];
    await expectScan();
    for (const step of steps) {
      await step();
      await expectScan();
    }
    await cache.clear();
    expect(await cache.search('planning')).toEqual([]);
  });

  it('keeps finding the same notes after many saves of one note', async () => {
    const cache = await filled(NOTES);
    // Every save replaces the note's words; past a point the index is built afresh.
    for (let i = 0; i < 1100; i++) await cache.putNote(meta(NOTES[1]), `draft ${i} café`, 'b.md');
    const notes = [...NOTES.slice(0, 1), { ...NOTES[1], plaintext: 'draft 1099 café' }, ...NOTES.slice(2)];
    for (const query of ['draft 1099', 'draft 1098', 'café', 'planning']) {
      expect(await answers(cache, query)).toEqual(scan(notes, query));
    }
    await cache.whenIndexed();
    expect(await answers(cache, 'draft 1099 ')).toEqual(scan(notes, 'draft 1099 '));
    expect(await answers(cache, 'café')).toEqual(scan(notes, 'café'));
  });

  it('finds the words of long notes, indexed in parts, also when replaced while being indexed', async () => {
    // Words cross the points where indexing pauses; the second note is replaced mid-way.
    const filler = (n: number) => 'lorem ipsum-dolor '.repeat(Math.ceil(n / 18)).slice(0, n);
    const long = (id: string, plaintext: string): Fixture => ({ id, title: `Long ${id}`, tags: ['big'], plaintext });
    const notes = new Map(NOTES.map((note) => [note.id, note]));
    const cache = await filled(NOTES);
    await cache.whenIndexed();
    const first = long('l1', `${filler(16_380)}zebraquagga ${filler(150_000)} needle`);
    const second = long('l2', `${filler(40_000)} okapi ${filler(40_000)}`);
    const replaced = long('l2', `${filler(33_000)}narwhal-tusk ${filler(500)}`);
    const queries = ['zebraquagga', 'aquag', 'lorem zebraq', 'needle', 'okapi', 'narwhal-tusk', 'whal', 'big', 'planning'];
    const expectScan = async () => {
      for (const query of queries) expect(await answers(cache, query)).toEqual(scan([...notes.values()], query));
    };
    for (const note of [first, second, replaced]) {
      notes.set(note.id, note);
      await cache.putNote(meta(note), note.plaintext, `${note.id}.md`);
      await expectScan();
    }
    await cache.whenIndexed();
    await expectScan();
  });

  it('gives every search the answer of a plain scan (random notes and queries)', async () => {
    // Few letters, spaces, punctuation and non-ASCII, so that queries often hit word edges.
    const letter = fc.constantFrom('a', 'b', 'A', 'é', 'É', ' ', ' ', '-', '.', '(', 'ß', '1', 'İ', '\n');
    const text = fc.string({ unit: letter, maxLength: 40 });
    const note = fc.record({ title: fc.string({ unit: letter, maxLength: 8 }), tags: fc.array(fc.string({ unit: letter, maxLength: 5 }), { maxLength: 2 }), plaintext: text });
    const notes = fc.array(note, { minLength: 1, maxLength: 8 }).map((list) => list.map((n, i): Fixture => ({ ...n, id: `n${(i * 7) % 10}${i}` })));
    const queries = fc.array(fc.string({ unit: letter, minLength: 1, maxLength: 5 }), { minLength: 1, maxLength: 6 });
    await fc.assert(
      fc.asyncProperty(notes, queries, fc.nat(), async (list, asked, pick) => {
        // Also ask for pieces of the notes themselves, which always find something.
        const source = list[pick % list.length].plaintext;
        const from = pick % (source.length + 1);
        const all = [...asked, source.slice(from, from + 1 + (pick % 6))];
        const cache = await filled(list);
        await cache.whenIndexed();
        for (const query of all) expect(await answers(cache, query)).toEqual(scan(list, query));
        await new CacheProvider().clear();
      }),
      { numRuns: 60 },
    );
  });
});

describe('WordIndex', () => {
  // Every note holds both words; only every 25th has them next to each other. Each note is
  // indexed a word at a time, so the pairs of words must be followed across the parts.
  function phraseIndex(): WordIndex {
    const index = new WordIndex();
    for (let n = 0; n < 1000; n++) {
      const filler = Array.from({ length: 20 }, (_, i) => `w${n}x${i}`).join(' ');
      const text = n % 25 === 0 ? `${filler} quarterly planning ${filler}` : `planning ${filler} quarterly; ${filler}`;
      const slot = index.newSlot();
      for (let at = 0; at < text.length; ) at = index.addText(slot, text, at, 1);
      index.addLabels(slot, [`note ${n}`, 'quarterly']);
    }
    return index;
  }

  it.each([
    ['words narrowing by their notes', 1000],
    ['words too common to narrow by their notes', 100],
  ])('narrows a phrase to the notes where its words follow each other: %s', (_, live) => {
    const found = phraseIndex().find('quarterly planning', live);
    expect(found?.exact).toBe(false);
    const candidates: number[] = [];
    found!.marks.forEach((mark, slot) => {
      if (found!.exact === false && mark === found!.need) candidates.push(slot);
    });
    const holding = Array.from({ length: 40 }, (_, i) => i * 25);
    expect(candidates).toEqual(expect.arrayContaining(holding));
    // The pair filter lets a few others through; without it, all 1000 would be checked.
    expect(candidates.length).toBeLessThan(150);
  });
});
