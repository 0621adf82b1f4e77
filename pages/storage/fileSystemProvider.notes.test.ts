import { describe, expect, it } from 'vitest';
import { noteFile, openMemoryVault, ROOT } from './testing/memoryVault';

const TIMESTAMP = /^'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z'$/;

/** The front matter lines of a file as key → raw value. */
function frontMatterOf(text: string): Record<string, string> {
  const block = /^---\n([\s\S]*?)\n---\n/.exec(text)![1];
  return Object.fromEntries(block.split('\n').filter((l) => /^\w/.test(l)).map((l) => [l.slice(0, l.indexOf(':')), l.slice(l.indexOf(':') + 1).trim()]));
}

function bodyOf(text: string): string {
  return text.replace(/^---\n[\s\S]*?\n---\n/, '');
}

describe('creating notes', () => {
  it('writes the front matter and the title heading', async () => {
    const { provider, read } = await openMemoryVault();
    const note = await provider.createNote({ title: 'Ideas', tags: ['work', 'ideas'] });
    const text = await read('ideas.md');
    expect(text).toMatch(new RegExp(`^---\\nid: ${note.id}\\ntags:\\n  - work\\n  - ideas\\ncreated: '[^']+'\\nmodified: '[^']+'\\n---\\n# Ideas\\n$`));
    expect(frontMatterOf(text).created).toMatch(TIMESTAMP);
    expect(note).toMatchObject({ title: 'Ideas', folderPath: null, tags: ['work', 'ideas'], isPinned: false, preview: 'Ideas' });
    expect(note.content).toContain('Ideas</h1>');
    expect(provider.getNotes().map((n) => n.id)).toEqual([note.id]);
  });

  it('gives each note a file name of its own, letter case not regarded', async () => {
    const { provider, noteFiles } = await openMemoryVault({ 'Ideas.md': 'Written elsewhere' });
    const made = [
      await provider.createNote({ title: 'Ideas' }),
      await provider.createNote({ title: 'Ideas' }),
      await provider.createNote({ title: 'Ideas', folderPath: 'projects/2025' }),
      await provider.createNote(),
      await provider.createNote({ title: 'Untitled' }),
    ];
    expect(made.map((n) => provider.getNoteFilePath(n.id))).toEqual([
      'ideas-2.md',
      'ideas-3.md',
      'projects/2025/ideas.md',
      'untitled.md',
      'untitled-2.md',
    ]);
    expect(made[2].folderPath).toBe('projects/2025');
    expect(noteFiles()).toHaveLength(6);
  });

  it('never writes onto a note file that appeared after opening', async () => {
    const { fs, provider, read } = await openMemoryVault();
    fs.seed({ [`${ROOT}/plan.md`]: 'Made by another program' });
    const note = await provider.createNote({ title: 'Plan' });
    expect(provider.getNoteFilePath(note.id)).toBe('plan-2.md');
    expect(await read('plan.md')).toBe('Made by another program');
  });

  it('puts the title heading in front of content given with a title', async () => {
    const { provider, read } = await openMemoryVault();
    const note = await provider.createNote({ title: 'Trip', content: '<p>Packing list</p><h1>Day one</h1>' });
    expect(bodyOf(await read(provider.getNoteFilePath(note.id)!))).toBe('# Trip\n\nPacking list\n\n# Day one\n');
    expect(note.title).toBe('Trip');
  });
});

describe('updating notes', () => {
  const original = noteFile('n1', '# Ideas\n\nFirst paragraph.', 'tags:\n  - keep\ncoverImage: cover.png\ncustom: value\n');

  it('renames the file when the title changes, keeping the id', async () => {
    const { provider, noteFiles, read } = await openMemoryVault({ 'ideas.md': original });
    const note = await provider.updateNote('n1', { title: 'Ideas 2025' });
    expect(noteFiles()).toEqual(['ideas-2025.md']);
    expect(note).toMatchObject({ id: 'n1', title: 'Ideas 2025' });
    expect(bodyOf(await read('ideas-2025.md'))).toBe('# Ideas 2025\n\nFirst paragraph.\n');
    expect(provider.getNoteFilePath('n1')).toBe('ideas-2025.md');
  });

  it.each([
    // A block sequence leaves an empty value on the key's own line.
    ['pins', { isPinned: true }, { pinned: 'true', tags: '', coverImage: 'cover.png' }],
    ['unpins', { isPinned: false }, { pinned: undefined }],
    ['clears the tags with an empty list', { tags: [] }, { tags: undefined }],
    ['clears the cover with empty text', { coverImage: '' }, { coverImage: undefined }],
    ['clears the cover with no value', { coverImage: undefined }, { coverImage: undefined }],
    ['sets flags and the font', { isArchived: true, isLocked: true, fontFamily: 'serif' }, { archived: 'true', locked: 'true', fontFamily: 'serif' }],
  ])('%s, rewriting the whole front matter', async (_case, patch, expected) => {
    const { provider, read } = await openMemoryVault({ 'ideas.md': original });
    await provider.updateNote('n1', patch);
    const fm = frontMatterOf(await read('ideas.md'));
    for (const [key, value] of Object.entries(expected)) expect(fm[key]).toBe(value);
    expect(fm.modified).not.toBe("'2025-01-10T12:00:00.000Z'");
    expect(fm.modified).toMatch(TIMESTAMP);
    expect(fm.created).toBe("'2025-01-10T12:00:00.000Z'");
    expect(fm.custom).toBe('value');
    expect(bodyOf(await read('ideas.md'))).toBe('# Ideas\n\nFirst paragraph.\n');
  });

  it.each([
    [
      'a body without a title line gets one in front',
      'Loose text.',
      { title: 'Named' },
      '# Named\n\nLoose text.\n',
    ],
    [
      'content from the editor keeps a later level-1 heading',
      '# Ideas\n\nText\n\n# Section',
      { title: 'Ideas', content: '<p>Text</p><h1>Section</h1>' },
      '# Ideas\n\nText\n\n# Section\n',
    ],
    [
      'a title heading further down is the one rewritten',
      'Intro\n\n# Real title\n\nMore',
      { title: 'New title', content: '<p>Intro</p><h1>Real title</h1><p>More</p>' },
      'Intro\n\n# New title\n\nMore\n',
    ],
    [
      'content alone is the whole body and names the title',
      '# Ideas\n\nOld',
      { content: '<h1>Restored</h1><p>Old version</p>' },
      '# Restored\n\nOld version\n',
    ],
  ])('%s', async (_case, body, patch, expected) => {
    const { provider, read } = await openMemoryVault({ 'note.md': noteFile('n1', body) });
    await provider.updateNote('n1', patch);
    const path = provider.getNoteFilePath('n1')!;
    expect(bodyOf(await read(path))).toBe(expected);
    expect(provider.getNotes()[0].title).toBe(/^# (.*)$/m.exec(expected)![1]);
  });

  it('moves a note into a folder that holds a file of its name without overwriting it', async () => {
    const { provider, read, noteFiles } = await openMemoryVault({
      'a/plan.md': noteFile('a', '# Plan'),
      'b/plan.md': noteFile('b', '# Plan B'),
    });
    const moved = await provider.updateNote('a', { folderPath: 'b' });
    expect(moved.folderPath).toBe('b');
    expect(noteFiles()).toEqual(['b/plan-2.md', 'b/plan.md']);
    expect(await read('b/plan.md')).toContain('# Plan B');
    // Moved on, the note keeps the name it has when that is free.
    await provider.updateNote('a', { folderPath: null });
    expect(provider.getNoteFilePath('a')).toBe('plan-2.md');
  });

  it('rewrites attachment references for the folder level the note moves to', async () => {
    const image = '![a](./.scrivlo/attachments/n1/a.png)';
    const { provider, read } = await openMemoryVault({ 'n.md': noteFile('n1', `# N\n\n${image}`) });
    await provider.updateNote('n1', { folderPath: 'projects/2025' });
    expect(await read('projects/2025/n.md')).toContain('![a](../../.scrivlo/attachments/n1/a.png)');
    const note = await provider.getNote('n1');
    expect(note?.content).toContain('src=".scrivlo/attachments/n1/a.png"');
  });

  it('keeps edits made outside since the note was indexed', async () => {
    const { fs, provider, read } = await openMemoryVault({ 'ideas.md': original });
    await fs.writeFile(`${ROOT}/ideas.md`, original.replace('First paragraph.', 'Edited in another program.'));
    await provider.updateNote('n1', { isPinned: true });
    expect(await read('ideas.md')).toContain('Edited in another program.');
  });

  it('fails for an unknown note', async () => {
    const { provider } = await openMemoryVault();
    await expect(provider.updateNote('missing', { title: 'x' })).rejects.toThrow('Note not found: missing');
  });

  it.each([false, true])('leaves exactly one file when only letter case changes (case ignored: %s)', async (caseInsensitive) => {
    const { provider, noteFiles, read } = await openMemoryVault({ 'Ideas.md': noteFile('n1', 'No heading') }, { caseInsensitive });
    expect(provider.getNotes()[0].title).toBe('Ideas');
    await provider.updateNote('n1', { title: 'ideas' });
    expect(noteFiles()).toEqual(['ideas.md']);
    expect(bodyOf(await read('ideas.md'))).toBe('# ideas\n\nNo heading\n');
    expect(provider.getNoteFilePath('n1')).toBe('ideas.md');
  });
});

describe('reading notes', () => {
  it('gives null for an unknown note and for a file that went missing', async () => {
    const { fs, provider } = await openMemoryVault({ 'a.md': noteFile('a', '# A') });
    expect(await provider.getNote('unknown')).toBeNull();
    await fs.deleteFile(`${ROOT}/a.md`);
    const original = console.warn;
    console.warn = () => undefined;
    try {
      expect(await provider.getNote('a')).toBeNull();
    } finally {
      console.warn = original;
    }
  });

  it('lists notes newest first and gives snippets of a folder', async () => {
    const note = (id: string, modified: string, body: string) =>
      `---\nid: ${id}\ncreated: '2025-01-01T00:00:00.000Z'\nmodified: '${modified}'\n---\n${body}`;
    const { provider } = await openMemoryVault({
      'old.md': note('old', '2025-01-01T00:00:00.000Z', '# Old\n\none two three four'),
      'new.md': note('new', '2025-03-01T00:00:00.000Z', '# New\n\n**bold** words here'),
      'sub/other.md': note('other', '2025-02-01T00:00:00.000Z', '# Other'),
    });
    expect(provider.getNotes().map((n) => n.id)).toEqual(['new', 'other', 'old']);
    expect(await provider.getNotePlaintextSnippetsFull(null, 20, 3)).toEqual([
      { id: 'new', title: 'New', updatedAt: '2025-03-01T00:00:00.000Z', plaintext: 'New bold words' },
      { id: 'old', title: 'Old', updatedAt: '2025-01-01T00:00:00.000Z', plaintext: 'Old one two' },
    ]);
    expect((await provider.getNotePlaintextSnippetsFull('sub')).map((s) => s.id)).toEqual(['other']);
    expect(await provider.getNotePlaintextSnippetsFull(null, 1)).toHaveLength(1);
  });

  it('searches titles, previews and tags without a cache', async () => {
    const { provider } = await openMemoryVault({
      'a.md': noteFile('a', '# Garden\n\nTomatoes'),
      'b.md': noteFile('b', '# Other', 'tags:\n  - GARDENING\n'),
      'c.md': noteFile('c', '# Unrelated'),
    });
    const results = await provider.searchNotes('garden');
    expect(results.map((r) => [r.note.id, r.snippet]).sort()).toEqual([
      ['a', null],
      ['b', null],
    ]);
    expect((await provider.searchNotes('tomatoes')).map((r) => r.note.id)).toEqual(['a']);
  });
});

describe('a vault folder removed while open', () => {
  it('makes operations fail with the adapter message and never brings the folder back', async () => {
    const { fs, provider } = await openMemoryVault({ 'a.md': noteFile('a', '# A') });
    await fs.deleteDirectory(ROOT);
    await expect(provider.createNote({ title: 'X' })).rejects.toThrow(/ENOENT/);
    await expect(provider.createNote({ title: 'X', folderPath: 'f' })).rejects.toThrow('The vault folder no longer exists: /vault');
    await expect(provider.updateNote('a', { title: 'B' })).rejects.toThrow(/ENOENT/);
    await expect(provider.deleteNote('a')).rejects.toThrow('The vault folder no longer exists: /vault');
    await expect(provider.getFolders()).rejects.toThrow(/ENOENT/);
    expect(await fs.exists(ROOT)).toBe(false);
  });
});
