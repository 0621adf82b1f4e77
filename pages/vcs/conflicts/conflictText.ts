// Conflict markers in a merged file: reading them into sections and writing the chosen text
// back. Pure functions over the file's text.

export type ConflictResolution = 'ours' | 'theirs' | 'both' | 'manual';

export interface ConflictSection {
  /** "conflict-{k}", k counting from 0 within the file. */
  id: string;
  ours: string;
  theirs: string;
  oursLabel: string;
  theirsLabel: string;
  resolved: boolean;
  resolution: ConflictResolution | null;
  manualContent?: string;
  /** The lines of each side: an empty side has none, which its text "" cannot tell from one blank line. */
  oursLines: string[];
  theirsLines: string[];
}

export class ConflictMarkerError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ConflictMarkerError';
  }
}

const START = /^<<<<<<<(?!<)\s*(.*)$/;
const BASE = /^\|\|\|\|\|\|\|(?!\|)/;
const SEPARATOR = /^=======$/;
const END = /^>>>>>>>(?!>)\s*(.*)$/;

type Place = 'outside' | 'ours' | 'base' | 'theirs';

interface Walked {
  sections: ConflictSection[];
  /** Each line outside a conflict (verbatim, "\r" included), or the index of the section ending there. */
  output: (string | number)[];
}

/**
 * Walks the lines: "\r" is ignored when matching markers (files with CRLF endings), the diff3
 * base part ("|||||||" up to "=======") belongs to neither side, and a conflict left open (a
 * new start marker or the end of the file before its end marker) is refused: rebuilding it
 * would lose lines.
 */
function walk(text: string): Walked {
  const sections: ConflictSection[] = [];
  const output: (string | number)[] = [];
  let place: Place = 'outside';
  let ours: string[] = [];
  let theirs: string[] = [];
  let oursLabel = '';
  let startLine = 0;
  const lines = text.split('\n');
  lines.forEach((raw, index) => {
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    const start = START.exec(line);
    if (start) {
      if (place !== 'outside') throw new ConflictMarkerError(`The conflict starting at line ${startLine + 1} has no end marker.`);
      place = 'ours';
      ours = [];
      theirs = [];
      oursLabel = start[1].trim();
      startLine = index;
      return;
    }
    if (place === 'ours' && BASE.test(line)) {
      place = 'base';
      return;
    }
    if ((place === 'ours' || place === 'base') && SEPARATOR.test(line)) {
      place = 'theirs';
      return;
    }
    const end = place === 'theirs' ? END.exec(line) : null;
    if (end) {
      const k = sections.length;
      sections.push({
        id: `conflict-${k}`,
        ours: ours.join('\n'),
        theirs: theirs.join('\n'),
        oursLabel: oursLabel || 'HEAD',
        theirsLabel: end[1].trim() || 'incoming',
        resolved: false,
        resolution: null,
        oursLines: ours,
        theirsLines: theirs,
      });
      output.push(k);
      place = 'outside';
      return;
    }
    if (place === 'ours') ours.push(line);
    else if (place === 'theirs') theirs.push(line);
    else if (place === 'outside') output.push(raw);
  });
  if (place !== 'outside') throw new ConflictMarkerError(`The conflict starting at line ${startLine + 1} has no end marker.`);
  return { sections, output };
}

/** The conflicts of a merged file, in order; none when it holds no markers. */
export function parseConflictSections(text: string): ConflictSection[] {
  return walk(text).sections;
}

/** Whether the text still holds at least one whole conflict (start, separator and end). */
export function hasConflictMarkers(text: string): boolean {
  try {
    return walk(text).sections.length > 0;
  } catch {
    return true;
  }
}

/** The lines a section becomes. A manual text cleared to "" is an empty resolution. */
export function replacementLines(section: ConflictSection): string[] {
  switch (section.resolution) {
    case 'theirs':
      return section.theirsLines;
    case 'both':
      return [...section.oursLines, ...section.theirsLines];
    case 'manual':
      if (section.manualContent === undefined || section.manualContent === null) return section.oursLines;
      return section.manualContent === '' ? [] : section.manualContent.replace(/\r\n/g, '\n').split('\n');
    default:
      return section.oursLines;
  }
}

/**
 * The file with every conflict replaced by its chosen lines. Lines outside the conflicts are
 * kept byte for byte; inserted lines take the file's line ending.
 */
export function rebuildResolved(rawContent: string, sections: readonly ConflictSection[]): string {
  const walked = walk(rawContent);
  if (walked.sections.length !== sections.length) {
    throw new ConflictMarkerError('The file changed since its conflicts were read; load the conflicts again.');
  }
  const eol = rawContent.includes('\r\n') ? '\r' : '';
  const lines: string[] = [];
  for (const item of walked.output) {
    if (typeof item === 'string') lines.push(item);
    else lines.push(...replacementLines(sections[item]).map((line) => line + eol));
  }
  return lines.join('\n');
}
