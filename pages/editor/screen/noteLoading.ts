/** What the editor does with a note as it opens it: the title heading and the journal entry. */

/** The title heading the file keeps at the top of the body; the title field shows it instead. */
export const LEADING_TITLE_HEADING = /^\s*<h1[^>]*>[\s\S]*?<\/h1>\s*/;

/** The body as the editor shows it: without a leading level-1 heading. Missing content is empty. */
export function editorBodyHtml(content: string | null | undefined): string {
  return (content ?? '').replace(LEADING_TITLE_HEADING, '');
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

// Built by hand: some ICU versions put a narrow no-break space before AM/PM, and a journal
// written on one platform must be recognised on another.
/** Today in the en-US long form, e.g. "January 5, 2025". */
export function journalDateText(now: Date): string {
  return `${MONTHS[now.getMonth()]} ${now.getDate()}, ${now.getFullYear()}`;
}

/** The local time as "3:07 PM": 12-hour clock, 00:05 is "12:05 AM", 12:30 is "12:30 PM". */
export function journalTimeText(now: Date): string {
  const hours = now.getHours();
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${hour12}:${String(now.getMinutes()).padStart(2, '0')} ${hours < 12 ? 'AM' : 'PM'}`;
}

/** A journal entry: the date and time as a level-2 heading, then an empty paragraph. */
export function journalEntryHtml(now: Date): string {
  return `<h2>${journalDateText(now)} — ${journalTimeText(now)}</h2><p></p>`;
}

export interface JournalContext {
  note: { title: string; folderPath: string | null; content: string };
  /** The entry handed over by the daily-note action, if any (taken in any case). */
  pendingEntry: string | null;
  dailyNoteMode: 'journal' | 'separate';
  dailyNotesFolderPath: string | null;
  now: Date;
}

/**
 * The entry to put at the top of the note being opened, or null. A handed-over entry wins;
 * otherwise the journal note of the daily-notes folder gets today's entry once a day.
 */
export function journalEntryFor({ note, pendingEntry, dailyNoteMode, dailyNotesFolderPath, now }: JournalContext): string | null {
  if (pendingEntry) return pendingEntry;
  if (dailyNoteMode !== 'journal' || !dailyNotesFolderPath) return null;
  if (note.title !== 'Journal' || note.folderPath !== dailyNotesFolderPath) return null;
  if (note.content.includes(journalDateText(now))) return null;
  return journalEntryHtml(now);
}
