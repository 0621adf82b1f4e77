import { describe, expect, it } from 'vitest';
import { collectReferences, htmlMentions, scanLinkedMentions, wikilinkCandidates, wikilinkTitleFromQuery } from './wikilinks';

const note = (id: string, title: string) => ({ id, title });
const NOTES = [note('1', 'Alpha'), note('2', 'alphabet'), note('3', 'Beta'), note('4', 'a|b')];
const link = (title: string) => `<a data-wikilink="" data-wikilink-title="${title}">${title}</a>`;

describe('wikilink suggestions', () => {
  it('offers notes containing the query in list order, case ignored, at most eight', () => {
    expect(wikilinkCandidates(NOTES, 'alp').map((n) => n.title)).toEqual(['Alpha', 'alphabet']);
    expect(wikilinkCandidates(NOTES, 'A|B').map((n) => n.title)).toEqual(['a|b']);
    const many = Array.from({ length: 12 }, (_, i) => note(String(i), `Note ${i}`));
    expect(wikilinkCandidates(many, 'note')).toHaveLength(8);
  });

  it.each([
    ['  New page ', 'New page'],
    ['a]b', 'ab'],
    ['x|y', 'x|y'],
    [']] ', ''],
  ])('"Create" for %j links to %j', (query, title) => {
    expect(wikilinkTitleFromQuery(query)).toBe(title);
  });
});

describe('references', () => {
  it('lists each title once, resolved first, then missing, each sorted', () => {
    const refs = collectReferences(['Zed', 'beta', 'Beta', '', 'alpha'], NOTES);
    expect(refs.map((r) => [r.title, r.note?.id ?? null])).toEqual([
      ['alpha', '1'],
      ['beta', '3'],
      ['Zed', null],
    ]);
  });

  it('resolves to the first note in list order when titles differ only in case', () => {
    const refs = collectReferences(['PLAN'], [note('a', 'plan'), note('b', 'Plan')]);
    expect(refs[0].note?.id).toBe('a');
  });
});

describe('linked mentions', () => {
  it('matches the wikilink title attribute, case ignored, never the text around it', () => {
    expect(htmlMentions(`<p>See ${link('alpha')}</p>`, 'Alpha')).toBe(true);
    expect(htmlMentions('<p>alpha in plain text</p>', 'Alpha')).toBe(false);
    expect(htmlMentions(`<p>${link('a|b')}</p>`, 'A|B')).toBe(true);
    // A title full of selector syntax is compared as text.
    expect(htmlMentions(`<p>${link('x"] , a')}</p>`, 'x"] , a')).toBe(false);
    expect(htmlMentions(`<p>${link('x&quot;] , a')}</p>`, 'x"] , a')).toBe(true);
  });

  it('scans other notes in list order, skipping the active, locked and unreadable ones', async () => {
    const bodies: Record<string, string | Error> = {
      '1': `<p>${link('Beta')}</p>`,
      '2': new Error('gone'),
      '3': `<p>${link('beta')}</p>`,
      '4': `<p>${link('BETA')}</p>`,
    };
    const found = await scanLinkedMentions({
      notes: NOTES,
      activeId: '3',
      title: 'Beta',
      readHtml: async (n) => {
        const body = bodies[n.id];
        if (body instanceof Error) throw body;
        return body;
      },
      skip: (n) => n.id === '4',
    });
    expect(found.map((n) => n.id)).toEqual(['1']);
  });

  it('stops when superseded and finds nothing for a blank title', async () => {
    let reads = 0;
    const readHtml = async () => {
      reads++;
      return `<p>${link('Beta')}</p>`;
    };
    expect(await scanLinkedMentions({ notes: NOTES, activeId: 'x', title: '  ', readHtml })).toEqual([]);
    expect(reads).toBe(0);
    let current = true;
    const scan = scanLinkedMentions({ notes: NOTES, activeId: 'x', title: 'Beta', readHtml: async () => ((current = false), readHtml()), isCurrent: () => current });
    await scan;
    expect(reads).toBe(1);
  });
});
