import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { journalEntryFor, journalTimeText } from '../../editor/screen/noteLoading';
import { useSettingsStore } from '../../state/settingsStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { closeTestVault, noteText, openTestVault } from '../notes/testVault';
import { useNoteStore } from '../notes/noteStore';
import { useDailySetupStore } from './dailySetupStore';
import { dailyNoteTitle, folderNameProblem, openDailyNote } from './dailyNotes';

const JOURNAL_ID = 'aaaaaaaa-1111-4222-8333-444455556666';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  useSettingsStore.setState({ dailyNotesFolderPath: 'Daily Notes', dailyNoteMode: 'journal' });
});

afterEach(() => {
  vi.useRealTimers();
  closeTestVault();
  useDailySetupStore.setState({ open: false });
  useSettingsStore.setState({ dailyNotesFolderPath: null, dailyNoteMode: 'journal' });
});

/** What the editor does when it opens the note: takes the pending entry, or the day's heading. */
function entryOnOpening(): string | null {
  const store = useNoteStore.getState();
  const note = store.activeNote!;
  const pending = store.pendingJournalEntry;
  store.setPendingJournalEntry(null);
  const settings = useSettingsStore.getState();
  return journalEntryFor({ note, pendingEntry: pending, dailyNoteMode: settings.dailyNoteMode, dailyNotesFolderPath: settings.dailyNotesFolderPath, now: new Date() });
}

describe('daily notes', () => {
  it.each([
    [0, 5, '12:05 AM'],
    [9, 7, '9:07 AM'],
    [12, 30, '12:30 PM'],
    [23, 59, '11:59 PM'],
  ])('writes %i:%i as %s', (h, m, text) => {
    expect(journalTimeText(new Date(2025, 0, 5, h, m))).toBe(text);
  });

  it('journal mode: creates the folder and "Journal" on day one, then adds day two on top', async () => {
    const vault = await openTestVault();
    vi.setSystemTime(new Date(2025, 0, 5, 15, 7));
    await openDailyNote();
    expect(useWorkspaceStore.getState().folders.map((f) => f.path)).toEqual(['Daily Notes']);
    const journal = useNoteStore.getState().activeNote!;
    expect(journal).toMatchObject({ title: 'Journal', folderPath: 'Daily Notes' });
    expect(entryOnOpening()).toBe('<h2>January 5, 2025 — 3:07 PM</h2><p></p>');
    await useNoteStore.getState().updateNote(journal.id, { title: 'Journal', content: '<h2>January 5, 2025 — 3:07 PM</h2><p>day one</p>' });

    vi.setSystemTime(new Date(2025, 0, 6, 0, 5));
    await useNoteStore.getState().setActiveNote(null);
    await openDailyNote();
    expect(useNoteStore.getState().activeNoteId).toBe(journal.id);
    expect(entryOnOpening()).toBe('<h2>January 6, 2025 — 12:05 AM</h2><p></p>');
    expect(vault.noteFiles()).toEqual(['Daily Notes/journal.md']);
  });

  it('journal mode: opening the journal from the list adds a heading only on a new day', async () => {
    await openTestVault({ 'Daily Notes/journal.md': noteText(JOURNAL_ID, '# Journal\n\n## January 5, 2025 — 9:00 AM\n') }, ['Daily Notes']);
    vi.setSystemTime(new Date(2025, 0, 5, 18, 0));
    await useNoteStore.getState().setActiveNote(JOURNAL_ID);
    expect(entryOnOpening()).toBeNull();
    vi.setSystemTime(new Date(2025, 0, 6, 8, 0));
    await useNoteStore.getState().setActiveNote(null);
    await useNoteStore.getState().setActiveNote(JOURNAL_ID);
    expect(entryOnOpening()).toBe('<h2>January 6, 2025 — 8:00 AM</h2><p></p>');
  });

  it('separate mode: opens or creates the note titled with the date, never with a heading', async () => {
    useSettingsStore.setState({ dailyNoteMode: 'separate' });
    await openTestVault();
    vi.setSystemTime(new Date(2025, 0, 5, 10, 0));
    await openDailyNote();
    const first = useNoteStore.getState().activeNote!;
    expect(first).toMatchObject({ title: '2025-01-05', folderPath: 'Daily Notes' });
    expect(entryOnOpening()).toBeNull();
    await useNoteStore.getState().setActiveNote(null);
    await openDailyNote();
    expect(useNoteStore.getState().activeNoteId).toBe(first.id);
    expect(useNoteStore.getState().notes).toHaveLength(1);
    expect(dailyNoteTitle(new Date(2025, 11, 31))).toBe('2025-12-31');
  });

  it('asks for the setup when no folder is set', async () => {
    useSettingsStore.setState({ dailyNotesFolderPath: null });
    await openTestVault();
    await openDailyNote();
    expect(useDailySetupStore.getState().open).toBe(true);
    expect(useNoteStore.getState().notes).toEqual([]);
  });

  it.each([
    ['Daily Notes', null],
    ['a/b', 'separator'],
    ['a\\b', 'separator'],
    ['..', 'start'],
    ['.hidden', 'start'],
    ['tab\there', 'control'],
  ])('checks the folder name %j', (name, problem) => {
    const found = folderNameProblem(name);
    if (problem === null) expect(found).toBeNull();
    else expect(found).toMatch(problem === 'separator' ? /"\/"/ : problem === 'start' ? /start with/ : /control/);
  });
});
