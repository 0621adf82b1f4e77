// Attachment references in note bodies. Editor form is the vault path
// ".scrivlo/attachments/<note id>/<file name>"; disk form prefixes it so it is relative to the
// note file ("./" at the root, "../" per folder level). Only the prefix is ever touched, so the
// rest of an address (spaces, parentheses, escapes) stays byte for byte; code is left alone.

import { blankOutCode } from './markdownCode';

export const ATTACHMENTS_PREFIX = '.scrivlo/attachments/';

export function attachmentVaultPath(noteId: string, fileName: string): string {
  return `${ATTACHMENTS_PREFIX}${noteId}/${fileName}`;
}

const isTraversal = (segment: string) => segment === '.' || segment === '..';

/**
 * Note id and file name of a reference in either form, or null. Names that would step out of
 * the note's attachment folder ("." or ".." segments) are refused.
 */
export function parseAttachmentPath(path: string): { noteId: string; fileName: string } | null {
  const rest = path.replace(/^(?:\.\.?\/)+/, '');
  if (!rest.startsWith(ATTACHMENTS_PREFIX)) return null;
  const tail = rest.slice(ATTACHMENTS_PREFIX.length);
  const slash = tail.indexOf('/');
  if (slash < 0) return null;
  const noteId = tail.slice(0, slash);
  const fileName = tail.slice(slash + 1);
  if (!noteId || !fileName || /[\\]/.test(noteId)) return null;
  if (isTraversal(noteId) || fileName.split(/[/\\]/).some(isTraversal)) return null;
  return { noteId, fileName };
}

// The text in front of an address: "![alt](" with an optional "<", or an <img> tag up to the
// opening quote of its src (earlier attributes may hold quoted ">" characters).
const ALT = String.raw`!\[(?:[^\[\]\\\n]|\\.|\[(?:[^\[\]\\\n]|\\.)*\])*\]\(\s*<?`;
const ATTR = String.raw`\s+[^\s"'=<>/\x60]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>\x60]+))?`;
const IMG = String.raw`<[iI][mM][gG](?:${ATTR})*?\s+[sS][rR][cC]\s*=\s*["']`;
const LEAD = `(${ALT}|${IMG})`;

const DISK_FORM = new RegExp(`${LEAD}((?:\\.+/)+)(?=\\.scrivlo/attachments/)`, 'g');
const EDITOR_FORM = new RegExp(`${LEAD}(?=\\.scrivlo/attachments/)`, 'g');

interface Edit {
  start: number;
  end: number;
  text: string;
}

/** The edits for the matches of `pattern` in `scan`, the text with its code blanked out. */
function findEdits(scan: string, pattern: RegExp, edit: (m: RegExpExecArray) => Edit): Edit[] {
  const edits: Edit[] = [];
  pattern.lastIndex = 0;
  let match: RegExpExecArray | null;
  while ((match = pattern.exec(scan))) edits.push(edit(match));
  return edits;
}

function applyEdits(markdown: string, edits: readonly Edit[]): string {
  if (edits.length === 0) return markdown;
  let out = '';
  let from = 0;
  for (const e of edits) {
    out += markdown.slice(from, e.start) + e.text;
    from = e.end;
  }
  return out + markdown.slice(from);
}

const toEditorForm = (m: RegExpExecArray): Edit => {
  const start = m.index + m[1].length;
  return { start, end: start + m[2].length, text: '' };
};

/** Disk-form references into editor form. */
export function normalizePaths(markdown: string): string {
  // Every reference holds the prefix; most notes have none, and blanking their code is the cost.
  if (!markdown.includes(ATTACHMENTS_PREFIX)) return markdown;
  return applyEdits(markdown, findEdits(blankOutCode(markdown), DISK_FORM, toEditorForm));
}

/** "./" at the root, else "../" once per folder level of the note. */
export function diskPrefix(notePath: string): string {
  const depth = notePath.split('/').length - 1;
  return depth === 0 ? './' : '../'.repeat(depth);
}

/**
 * Editor-form references into disk form for the note stored at `notePath`. References that
 * already carry a prefix are first put back into editor form, so the result is never prefixed
 * twice and stays right when the note moved to another folder level.
 */
export function rewritePathsForDisk(markdown: string, notePath: string): string {
  if (!markdown.includes(ATTACHMENTS_PREFIX)) return markdown;
  const prefix = diskPrefix(notePath);
  const scan = blankOutCode(markdown);
  const normalized = applyEdits(markdown, findEdits(scan, DISK_FORM, toEditorForm));
  // Editor-form text (what the editor gives) is unchanged, and so is its blanked copy.
  const normalizedScan = normalized === markdown ? scan : blankOutCode(normalized);
  return applyEdits(
    normalized,
    findEdits(normalizedScan, EDITOR_FORM, (m) => {
      const at = m.index + m[1].length;
      return { start: at, end: at, text: prefix };
    }),
  );
}
