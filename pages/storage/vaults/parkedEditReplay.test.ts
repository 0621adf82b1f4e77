import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteFile, openMemoryVault, ROOT } from '../testing/memoryVault';
import { replayParkedEdits } from './parkedEditReplay';
import { parkEdit, PARKED_EDITS_KEY, readParkedEdits, type ParkedEdit } from './parkedEdits';

const OPENED = new Date('2025-01-10T12:00:00.000Z');
const PARKED = '2025-01-10T12:00:05.000Z';
const LATER = new Date('2025-01-10T12:00:30.000Z');
const MEETING_ID = '3c1f6d0e-2222-4333-8444-555566667777';

const SEED = {
  'welcome.md': '# Welcome\n\nThe first note.\n',
  'Work/meeting.md': noteFile(MEETING_ID, '# Meeting\n\nAgenda.\n'),
};

function parked(fields: Partial<ParkedEdit>): ParkedEdit {
  return {
    vaultId: 'v1',
    path: 'welcome.md',
    noteId: 'id-of-an-earlier-indexing',
    values: { title: 'Welcome', content: '<p>The first note. A few words typed.</p>', tags: [], fontFamily: null, coverImage: null },
    parkedAt: PARKED,
    ...fields,
  };
}

async function vault() {
  vi.setSystemTime(OPENED);
  const opened = await openMemoryVault(SEED);
  vi.setSystemTime(LATER);
  const notify = vi.fn();
  const replay = () => replayParkedEdits('v1', opened.provider, { storage: localStorage, notify });
  return { ...opened, notify, replay };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  localStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('edits parked at the last close, when their vault opens again', () => {
  it('writes the edit of a note without front matter, found by its path although its id changed', async () => {
    const { read, replay, notify, noteFiles } = await vault();
    parkEdit(parked({}), localStorage);
    expect(await replay()).toEqual(['written']);
    expect(await read('welcome.md')).toMatch(/^---\nid: [0-9a-f-]{36}\n[\s\S]*---\n# Welcome\n\nThe first note\. A few words typed\.\n$/);
    expect(noteFiles()).toEqual(['Work/meeting.md', 'welcome.md']);
    expect(notify).not.toHaveBeenCalled();
    expect(localStorage.getItem(PARKED_EDITS_KEY)).toBeNull();
  });

  it('finds a note moved since by its id, and reads the older record of edits by note id', async () => {
    const { fs, provider, read, replay } = await vault();
    await fs.moveFile(`${ROOT}/Work/meeting.md`, `${ROOT}/meeting.md`);
    vi.setSystemTime(OPENED);
    await provider.rebuildIndex();
    vi.setSystemTime(LATER);
    localStorage.setItem(
      PARKED_EDITS_KEY,
      JSON.stringify({ [MEETING_ID]: { noteId: MEETING_ID, values: { title: 'Meeting', content: '<p>Agenda, revised.</p>' }, stashedAt: PARKED } }),
    );
    expect(await replay()).toEqual(['written']);
    expect(await read('meeting.md')).toContain('# Meeting\n\nAgenda, revised.');
  });

  it.each([
    {
      case: 'changed outside since',
      change: (m: Awaited<ReturnType<typeof vault>>) => m.fs.writeFile(`${ROOT}/welcome.md`, '# Welcome\n\nRewritten on another machine.\n'),
      note: '# Welcome\n\nRewritten on another machine.\n',
      message: '"Welcome" changed while your last edits waited to be saved. Your edits are kept beside it in "welcome (conflict 2025-01-10)".',
    },
    {
      case: 'removed since',
      change: (m: Awaited<ReturnType<typeof vault>>) => m.fs.deleteFile(`${ROOT}/welcome.md`),
      note: null,
      message: '"Welcome" was removed while your last edits waited to be saved. Your edits are kept in "welcome (conflict 2025-01-10)".',
    },
  ])('keeps both versions of a note $case: the edit goes beside it as a conflict copy', async ({ change, note, message }) => {
    const { fs, provider, read, replay, notify } = await vault();
    parkEdit(parked({}), localStorage);
    await change({ fs, provider, read } as Awaited<ReturnType<typeof vault>>);
    await provider.rebuildIndex();
    expect(await replay()).toEqual(['conflict copy']);
    if (note) expect(await read('welcome.md')).toBe(note);
    const copy = await read('welcome (conflict 2025-01-10).md');
    expect(copy).toMatch(/^---\nid: [0-9a-f-]{36}\ncreated: '2025-01-10T12:00:30\.000Z'\nmodified: '2025-01-10T12:00:30\.000Z'\n---\n/);
    expect(copy).toContain('# welcome (conflict 2025-01-10)\n\nThe first note. A few words typed.');
    expect(provider.getNotes().map((n) => n.title)).toContain('welcome (conflict 2025-01-10)');
    expect(notify).toHaveBeenCalledWith(message, 'warning');
    expect(readParkedEdits(localStorage)).toEqual([]);
  });

  it('gives a second conflict copy of the day a name of its own', async () => {
    const { provider, read, replay, noteFiles } = await vault();
    const meeting = parked({ path: 'Work/meeting.md', noteId: MEETING_ID, values: { title: 'Meeting', content: '<p>One</p>' } });
    await provider.updateNote(MEETING_ID, { content: '<p>Changed after parking</p>' });
    parkEdit(meeting, localStorage);
    await replay();
    parkEdit({ ...meeting, values: { title: 'Meeting', content: '<p>Two</p>' } }, localStorage);
    await replay();
    expect(noteFiles().filter((path) => path.includes('conflict'))).toEqual([
      'Work/meeting (conflict 2025-01-10 2).md',
      'Work/meeting (conflict 2025-01-10).md',
    ]);
    expect(await read('Work/meeting (conflict 2025-01-10 2).md')).toContain('Two');
  });

  it('forgets an edit quietly when the save started at the close finished after all', async () => {
    const { provider, read, replay, notify, noteFiles } = await vault();
    const id = provider.getNotes().find((n) => n.title === 'Welcome')!.id;
    parkEdit(parked({}), localStorage);
    await provider.updateNote(id, parked({}).values);
    const saved = await read('welcome.md');
    expect(await replay()).toEqual(['already saved']);
    expect(await read('welcome.md')).toBe(saved);
    expect(noteFiles()).toEqual(['Work/meeting.md', 'welcome.md']);
    expect(notify).not.toHaveBeenCalled();
  });

  it('leaves the edits of other vaults, and keeps an edit whose write failed for the next opening', async () => {
    const { fs, read, replay } = await vault();
    parkEdit(parked({ vaultId: 'v2' }), localStorage);
    parkEdit(parked({}), localStorage);
    fs.failWhen('writeFile', /welcome\.md$/, 'Disk full');
    expect(await replay()).toEqual([]);
    expect(readParkedEdits(localStorage).map((edit) => edit.vaultId)).toEqual(['v2', 'v1']);
    fs.clearFailures();
    expect(await replay()).toEqual(['written']);
    expect(await read('welcome.md')).toContain('A few words typed.');
    expect(readParkedEdits(localStorage).map((edit) => edit.vaultId)).toEqual(['v2']);
  });
});
