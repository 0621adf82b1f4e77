// Wikilink suggestions, references and mentions: pure functions over titles and editor HTML.
import type { NoteMeta } from '../../storage/format/types';

type Titled = Pick<NoteMeta, 'id' | 'title'>;

export const MAX_SUGGESTIONS = 8;

/** Notes whose title contains the query (letter case ignored), in list order, at most eight. */
export function wikilinkCandidates<T extends Titled>(notes: readonly T[], query: string, limit = MAX_SUGGESTIONS): T[] {
  const q = query.toLowerCase();
  const found: T[] = [];
  for (const note of notes) {
    if (note.title.toLowerCase().includes(q)) found.push(note);
    if (found.length >= limit) break;
  }
  return found;
}

/**
 * The title a "Create" link gets: the trimmed query without "]" (which would end the link in
 * the note file) or line breaks. Empty when nothing is left.
 */
export function wikilinkTitleFromQuery(query: string): string {
  return query.replace(/[\]\r\n]/g, '').trim();
}

/** The first note titled `title`, letter case ignored. */
export function resolveTitle<T extends Titled>(notes: readonly T[], title: string): T | undefined {
  const key = title.toLowerCase();
  return notes.find((note) => note.title.toLowerCase() === key);
}

export interface Reference<T extends Titled = Titled> {
  title: string;
  note: T | null;
}

/**
 * The references list: each title once (first spelling wins, case ignored), resolved ones first,
 * then missing ones, each group by title in locale order.
 */
export function collectReferences<T extends Titled>(linkedTitles: readonly string[], notes: readonly T[]): Reference<T>[] {
  const seen = new Set<string>();
  const refs: Reference<T>[] = [];
  for (const title of linkedTitles) {
    if (!title) continue;
    const key = title.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    refs.push({ title, note: resolveTitle(notes, title) ?? null });
  }
  const byTitle = (a: Reference<T>, b: Reference<T>) => a.title.localeCompare(b.title);
  return [...refs.filter((r) => r.note).sort(byTitle), ...refs.filter((r) => !r.note).sort(byTitle)];
}

/** Whether the editor HTML holds a wikilink to `title` (case ignored). Reads attributes; builds no selector from the title. */
export function htmlMentions(html: string, title: string): boolean {
  const key = title.trim().toLowerCase();
  if (!key || !html.includes('data-wikilink')) return false;
  const doc = new DOMParser().parseFromString(html, 'text/html');
  for (const link of Array.from(doc.querySelectorAll('a[data-wikilink]'))) {
    const linked = link.getAttribute('data-wikilink-title') ?? link.textContent ?? '';
    if (linked.toLowerCase() === key) return true;
  }
  return false;
}

export interface MentionScanInput<T extends Titled> {
  notes: readonly T[];
  activeId: string;
  title: string;
  /** The note's editor HTML, or null; a failure counts as no content. */
  readHtml: (note: T) => Promise<string | null>;
  /** Notes that must not be read (locked content). */
  skip?: (note: T) => boolean;
  /** Stops the scan early once it is superseded. */
  isCurrent?: () => boolean;
}

/** The other notes, in list order, whose body links to `title`. */
export async function scanLinkedMentions<T extends Titled>({ notes, activeId, title, readHtml, skip, isCurrent }: MentionScanInput<T>): Promise<T[]> {
  if (!title.trim()) return [];
  const found: T[] = [];
  for (const note of notes) {
    if (isCurrent && !isCurrent()) return found;
    if (note.id === activeId || skip?.(note)) continue;
    const html = await readHtml(note).catch(() => null);
    if (html && htmlMentions(html, title)) found.push(note);
  }
  return found;
}
