/** What the editor does with a note as it opens it: the title heading and the journal entry. */

/** The title heading the file keeps at the top of the body; the title field shows it instead. */
export const LEADING_TITLE_HEADING = /^\s*<h1[^>]*>[\s\S]*?<\/h1>\s*/;

/** The body as the editor shows it: without a leading level-1 heading. Missing content is empty. */
export function editorBodyHtml(content: string | null | undefined): string {
  return (content ?? '').replace(LEADING_TITLE_HEADING, '');
}

/** Today in the en-US long form, e.g. "January 5, 2025". */
export function journalDateText(now: Date): string {
  return now.toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' });
}

/** A journal entry: the date and time as a level-2 heading, then an empty paragraph. */
export function journalEntryHtml(now: Date): string {
  const time = now.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  return `<h2>${journalDateText(now)} — ${time}</h2><p></p>`;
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
