// Folder briefings: which notes changed since a summary, what is sent, and how the age reads.
import type { FolderSummaryEntry } from '../storage/format/types';

export const SUMMARY_SYSTEM_PROMPT = `You are an intelligent briefing assistant built into a note-taking app. Your job is to analyze a folder of notes and generate a concise, actionable summary.

Adapt your output to the content:
- If notes contain todos or checklists, surface incomplete items
- If notes mention dates or deadlines, highlight upcoming ones
- If notes share themes or topics, identify key patterns
- If notes contain action items, extract and organize them
- Note connections between different notes when relevant

Format your response as clean markdown with headings, bullets, and bold for emphasis. Be concise \u2014 aim for a quick briefing, not an exhaustive restatement. Do not include a top-level heading (the UI provides one).`;

export interface NoteStamp {
  id: string;
  updatedAt: string;
}

export interface SentNote extends NoteStamp {
  title: string;
  plaintext: string;
}

/** The notes directly in a folder; those of its subfolders are not its own. */
export function notesDirectlyIn<T extends { folderPath: string | null }>(notes: readonly T[], folderPath: string): T[] {
  return notes.filter((note) => note.folderPath === folderPath);
}

export const noteCount = (n: number) => `${n} note${n === 1 ? '' : 's'}`;

/** Notes changed, added or gone since the record was made. */
export function countChangedNotes(record: Pick<FolderSummaryEntry, 'noteSnapshots'>, current: readonly NoteStamp[]): number {
  const snapshots = record.noteSnapshots;
  let changed = 0;
  const present = new Set<string>();
  for (const note of current) {
    present.add(note.id);
    if (snapshots[note.id] !== note.updatedAt) changed += 1;
  }
  for (const id of Object.keys(snapshots)) if (!present.has(id)) changed += 1;
  return changed;
}

export function summaryUserMessage(folderName: string, notes: readonly SentNote[]): string {
  const head = `Summarize the following ${noteCount(notes.length)} from the "${folderName}" folder:`;
  const bodies = notes.map((note, i) => `## Note ${i + 1}: ${note.title}\n${note.plaintext}`);
  return `${head}\n\n${bodies.join('\n\n---\n\n')}`;
}

/**
 * The record to save. Every note directly in the folder is snapshotted, not only those sent, so
 * that notes left out of a large folder count as changed only when they really change.
 */
export function summaryRecord(summary: string, sent: readonly SentNote[], folderNotes: readonly NoteStamp[], now: Date): FolderSummaryEntry {
  const noteSnapshots: Record<string, string> = {};
  for (const note of folderNotes) noteSnapshots[note.id] = note.updatedAt;
  for (const note of sent) noteSnapshots[note.id] = note.updatedAt;
  return { summary, generatedAt: now.toISOString(), noteSnapshots };
}

/** "just now", "5m ago", "3h ago", "2d ago", else the local date. */
export function generatedWhen(generatedAt: string, now: Date): string {
  const then = new Date(generatedAt);
  const minutes = Math.floor((now.getTime() - then.getTime()) / 60_000);
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  const days = Math.floor(hours / 24);
  if (days < 7) return `${days}d ago`;
  return then.toLocaleDateString();
}
