// What every export starts from, and the names its files are offered under.
import { withoutLeadingTitleHeading } from '../workspace/notes/noteContent';

export interface ExportNote {
  title: string;
  tags: string[];
  /** Editor HTML, attachment paths in editor form. */
  content: string;
}

export type ExportFormat = 'docx' | 'pdf' | 'md';

/** The body without the leading title heading: every export adds the title itself, once. */
export function exportBody(note: ExportNote): string {
  return withoutLeadingTitleHeading(note.content);
}

// C0 controls other than tab, line feed and carriage return, DEL and C1: XML 1.0 (Word) refuses
// most of them, and none of them means anything in a document.
// eslint-disable-next-line no-control-regex
const CONTROL_CHARACTERS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F-\u009F]/g;

export function stripControlCharacters(text: string): string {
  return text.replace(CONTROL_CHARACTERS, '');
}

// Characters no common file system takes in a name, or that would make it a path.
// eslint-disable-next-line no-control-regex
const UNSAFE_IN_NAME = /[/\\:*?"<>|\u0000-\u001F\u007F]/g;
const WINDOWS_RESERVED = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;
const MAX_NAME_BYTES = 200;

/**
 * The file name a note is offered under: the title made safe for a file system ("/", ":" and the
 * like become "-", no leading dots, at most 200 bytes), "Untitled" when nothing is left.
 */
export function downloadName(title: string, format: ExportFormat): string {
  let base = title
    .replace(/\s+/g, ' ')
    .replace(UNSAFE_IN_NAME, '-')
    .trim()
    .replace(/^[.\s]+/, '')
    .replace(/[.\s]+$/, '');
  const encoder = new TextEncoder();
  while (encoder.encode(base).length > MAX_NAME_BYTES) base = Array.from(base).slice(0, -1).join('');
  if (!base || WINDOWS_RESERVED.test(base)) base = base ? `${base}-note` : 'Untitled';
  return `${base}.${format}`;
}
