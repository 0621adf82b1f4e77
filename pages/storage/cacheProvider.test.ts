import { afterEach, describe, expect, it } from 'vitest';
import { openDB } from 'idb';
import type { NoteMeta } from './format';
import { CacheProvider, type CacheEntry } from './cacheProvider';
import { CACHE_DB_NAME, closeCacheDatabase, openCacheDatabase } from './cacheDatabase';
import { countLegacyNotes, deleteLegacyDatabase, LEGACY_DB_NAME } from './legacyDatabase';
import { excerptAround } from './searchExcerpt';

function meta(id: string, fields: Partial<NoteMeta> = {}): NoteMeta {
  return {
    id,
    title: `Note ${id}`,
    folderPath: null,
    tags: [],
    isPinned: false,
    isArchived: false,
    isLocked: false,
    createdAt: '2025-01-10T12:00:00.000Z',
    updatedAt: '2025-01-10T12:00:00.000Z',
    preview: '',
    ...fields,
  };
}

const words = (count: number) => Array.from({ length: count }, (_, i) => `w${String(i).padStart(3, '0')}`).join(' ');

afterEach(async () => {
  await new CacheProvider().clear();
});

describe('excerptAround', () => {
  const text = words(100); // "w000 w001 ..." 499 characters, words of 4 letters

  it.each([
    // [match index, expected]
    [10, `${text.slice(0, 54)}...`], // near the start: from 0, cut at the last space before 54
    [250, `...${text.slice(215, 294)}...`], // middle: both ends on word boundaries
    [480, `...${text.slice(445)}`], // near the end: runs to the end
  ])('cuts at word boundaries around a match at %i', (index, expected) => {
    expect(excerptAround(text, index, 4)).toBe(expected);
  });

  it('keeps the raw cut when there is no space to cut at', () => {
    const solid = 'x'.repeat(200);
    expect(excerptAround(solid, 100, 5)).toBe(`...${'x'.repeat(85)}...`);
  });

  it('ignores spaces inside the match when cutting', () => {
    const phrase = `${'a'.repeat(100)}b c${'d'.repeat(100)}`;
    expect(excerptAround(phrase, 100, 3)).toBe(`...${phrase.slice(60, 143)}...`);
  });
});

describe('CacheProvider', () => {
  it('creates the database with the notes store and its two indexes', async () => {
    await new CacheProvider().hasData();
    await closeCacheDatabase();
    const db = await openDB(CACHE_DB_NAME);
    try {
      expect(db.version).toBe(1);
      const store = db.transaction('notes').store;
      expect(store.keyPath).toBe('id');
      expect([...store.indexNames].sort()).toEqual(['folderPath', 'title']);
      expect(store.index('folderPath').keyPath).toBe('folderPath');
      expect(store.index('title').keyPath).toBe('title');
    } finally {
      db.close();
    }
  });

  it('finds by title, plain text and tag, ignoring case, in note id order', async () => {
    const cache = new CacheProvider();
    await cache.rebuildFromNotes([
      { metadata: meta('c', { title: 'Paris trip' }), plaintext: 'We ate at a café near the river.', filePath: 'c.md' },
      { metadata: meta('a', { tags: ['Travel'] }), plaintext: 'nothing here', filePath: 'a.md' },
      { metadata: meta('b', { title: 'Budget' }), plaintext: 'Plans for the CAFÉ opening', filePath: 'x/b.md' },
    ]);

    const byText = await cache.search('CAFÉ');
    expect(byText.map((r) => r.note.id)).toEqual(['b', 'c']);
    expect(byText[1].snippet).toBe('We ate at a café near the river.');

    const byTag = await cache.search('travel');
    expect(byTag).toEqual([{ note: meta('a', { tags: ['Travel'] }), snippet: null }]);

    const byTitle = await cache.search('paris');
    expect(byTitle.map((r) => [r.note.id, r.snippet])).toEqual([['c', null]]);
    expect(await cache.search('absent')).toEqual([]);
  });

  it('keeps in step with puts, removals and clearing', async () => {
    const cache = new CacheProvider();
    expect(await cache.hasData()).toBe(false);
    await cache.putNote(meta('n1', { title: 'Old' }), 'alpha', 'old.md');
    await cache.putNote(meta('n1', { title: 'New' }), 'beta', 'new.md');
    await cache.putNote(meta('n2'), 'alpha', 'n2.md');
    expect(await cache.hasData()).toBe(true);
    expect((await cache.search('alpha')).map((r) => r.note.id)).toEqual(['n2']);
    expect((await cache.search('beta'))[0].note.title).toBe('New');

    await cache.removeNote('n2');
    await cache.removeNote('unknown');
    expect(await cache.search('alpha')).toEqual([]);

    await cache.clear();
    expect(await cache.hasData()).toBe(false);
    expect(await cache.search('')).toEqual([]);
  });

  it('never returns notes of a vault opened before', async () => {
    await new CacheProvider().rebuildFromNotes([
      { metadata: meta('first-vault-note', { title: 'Shared word' }), plaintext: 'shared', filePath: 'a.md' },
    ]);
    const second = new CacheProvider();
    await second.rebuildFromNotes([{ metadata: meta('second'), plaintext: 'shared', filePath: 'b.md' }]);
    expect((await second.search('shared')).map((r) => r.note.id)).toEqual(['second']);
    // A provider that did not rebuild reads the store.
    expect((await new CacheProvider().search('shared')).map((r) => r.note.id)).toEqual(['second']);
  });

  it('shows a search during a rebuild either the old or the new notes, never a mix', async () => {
    const old = Array.from({ length: 50 }, (_, i) => ({ metadata: meta(`old-${i}`), plaintext: 'word', filePath: `${i}.md` }));
    const fresh = Array.from({ length: 50 }, (_, i) => ({ metadata: meta(`new-${i}`), plaintext: 'word', filePath: `${i}.md` }));
    await new CacheProvider().rebuildFromNotes(old);
    const rebuilding = new CacheProvider().rebuildFromNotes(fresh);
    const during = await new CacheProvider().search('word');
    await rebuilding;
    const prefixes = new Set(during.map((r) => r.note.id.split('-')[0]));
    expect(during).toHaveLength(50);
    expect(prefixes.size).toBe(1);
  });

  it('writes a large rebuild whole, and keeps the old records when one record cannot be stored', async () => {
    const many = Array.from({ length: 1234 }, (_, i) => ({ metadata: meta(`n${String(i).padStart(4, '0')}`), plaintext: `text ${i}`, filePath: `${i}.md` }));
    await new CacheProvider().rebuildFromNotes(many);
    const db = await openCacheDatabase();
    expect(await db.count('notes')).toBe(1234);

    const unstorable = meta('bad', { tags: [Symbol('not data') as unknown as string] });
    const broken = [...many.slice(0, 700), { metadata: unstorable, plaintext: 'text', filePath: 'bad.md' }];
    await expect(new CacheProvider().rebuildFromNotes(broken)).rejects.toThrow(/could not be cloned/);
    expect(await db.count('notes')).toBe(1234);
    expect((await new CacheProvider().search('text 1233')).map((r) => r.note.id)).toEqual(['n1233']);
  });

  it('orders every write made after a rebuild started behind it', async () => {
    const cache = new CacheProvider();
    const many = Array.from({ length: 600 }, (_, i) => ({ metadata: meta(`n${i}`), plaintext: 'old', filePath: `${i}.md` }));
    const rebuild = await cache.startRebuild(many);
    await cache.putNote(meta('n599'), 'changed after', '599.md');
    await cache.removeNote('n0');
    await rebuild.written;
    const fresh = new CacheProvider();
    expect((await fresh.search('changed after')).map((r) => r.note.id)).toEqual(['n599']);
    expect(await fresh.search('old')).toHaveLength(598);
  });

  it('leaves the database to the newer of two openings, whichever is ready first', async () => {
    const older = new CacheProvider();
    const newer = new CacheProvider();
    let ready!: (list: CacheEntry[]) => void;
    const slow = older.startRebuild(new Promise<CacheEntry[]>((resolve) => (ready = resolve)));
    await newer.rebuildFromNotes([{ metadata: meta('newer'), plaintext: 'vault words', filePath: 'n.md' }]);
    ready([{ metadata: meta('older'), plaintext: 'vault words', filePath: 'o.md' }]);
    await slow.written;
    expect((await new CacheProvider().search('vault words')).map((r) => r.note.id)).toEqual(['newer']);
    // Each keeps answering its own searches from memory.
    expect((await older.search('vault words')).map((r) => r.note.id)).toEqual(['older']);
  });

  it('reads records that lack isLocked as not locked', async () => {
    const db = await openCacheDatabase();
    const { isLocked: _dropped, ...legacy } = { ...meta('old'), plaintext: 'text', filePath: 'old.md' };
    await db.put('notes', legacy);
    const [result] = await new CacheProvider().search('text');
    expect(result.note.isLocked).toBe(false);
  });
});

describe('legacy database', () => {
  it('counts 0 without creating the database when it does not exist', async () => {
    expect(await countLegacyNotes()).toBe(0);
    const names = (await indexedDB.databases()).map((d) => d.name);
    expect(names).not.toContain(LEGACY_DB_NAME);
  });

  it('counts the old notes and deletes the database, also when another page holds it open', async () => {
    const db = await openDB(LEGACY_DB_NAME, 1, {
      upgrade(database) {
        const notes = database.createObjectStore('notes', { keyPath: 'id' });
        notes.createIndex('workspaceId', 'workspaceId');
        notes.createIndex('folderId', 'folderId');
        database.createObjectStore('folders', { keyPath: 'id' }).createIndex('workspaceId', 'workspaceId');
        database.createObjectStore('workspaces', { keyPath: 'id' });
        database.createObjectStore('attachments', { keyPath: 'id' }).createIndex('noteId', 'noteId');
      },
    });
    for (const id of ['1', '2', '3']) await db.put('notes', { id, workspaceId: 'w', folderId: null });
    expect(await countLegacyNotes()).toBe(3);

    // The open connection blocks the deletion; that counts as done.
    await expect(deleteLegacyDatabase()).resolves.toBeUndefined();
    db.close();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect((await indexedDB.databases()).map((d) => d.name)).not.toContain(LEGACY_DB_NAME);
  });
});
