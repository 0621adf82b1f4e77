/**
 * When two versions of a note meet (an outside edit crossing one not yet saved, a pull, a GitHub
 * write that lost a race), one stays in the note and the other is written beside it as
 * "<title> (conflict <date>).md", so neither is lost.
 */
import type { FsAdapter } from '../bridge/fsAdapter';
import { baseName, joinVaultPath, parentPath, setTitleLine, splitFrontMatter } from './format';
import { fullPath } from './vaultPaths';

/** What a conflict copy needs of the open vault: its adapter and root. */
export interface ConflictCopyVault {
  readonly fs: Pick<FsAdapter, 'exists' | 'writeFile'>;
  readonly vaultPath: string;
}

function day(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** "<title> (conflict <yyyy-mm-dd>).md", then " 2", " 3"… inside the brackets while taken. */
export function conflictCopyName(noteFileName: string, date: Date, attempt = 1): string {
  const title = noteFileName.replace(/\.md$/i, '');
  return `${title} (conflict ${day(date)}${attempt > 1 ? ` ${attempt}` : ''}).md`;
}

/**
 * The other version as a note of its own: a fresh id (two files with one id would hide one of
 * them) and, when it has a title line, the copy's title there. The rest stays as it was.
 */
export function conflictCopyText(text: string, title: string, newId: string): string {
  const normalized = text.replace(/^\uFEFF/, '').replace(/\r\n/g, '\n');
  const split = splitFrontMatter(normalized);
  const body = split.body;
  const retitled = /^\s*# /.test(body) ? setTitleLine(body, title) : body;
  if (split.raw === null) return retitled;
  const head = normalized.slice(0, normalized.length - body.length);
  const idLine = /^id:.*$/m;
  const newHead = idLine.test(head) ? head.replace(idLine, `id: ${newId}`) : head;
  return newHead + retitled;
}

/**
 * Writes `otherText` (a whole note file) beside the note at `notePath` (vault-relative) under a
 * free conflict name, and returns the copy's vault-relative path.
 */
export async function writeConflictCopy(
  vault: ConflictCopyVault,
  notePath: string,
  otherText: string,
  now: Date = new Date(),
): Promise<string> {
  const folder = parentPath(notePath);
  for (let attempt = 1; ; attempt++) {
    const name = conflictCopyName(baseName(notePath), now, attempt);
    const path = joinVaultPath(folder, name);
    if (await vault.fs.exists(fullPath(vault.vaultPath, path))) continue;
    const text = conflictCopyText(otherText, name.replace(/\.md$/, ''), crypto.randomUUID());
    await vault.fs.writeFile(fullPath(vault.vaultPath, path), text);
    return path;
  }
}
