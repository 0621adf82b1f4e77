// Reading what git prints. Pure: no runner, no store.

export type ChangedFileStatus = 'modified' | 'added' | 'deleted' | 'renamed' | 'untracked' | 'conflicted';

export interface ChangedFile {
  /** Relative to the repository root; for a rename the new path. */
  path: string;
  status: ChangedFileStatus;
  /** Renames only. */
  oldPath?: string;
}

export interface CommitEntry {
  sha: string;
  shortSha: string;
  message: string;
  author: string;
  /** Author date, strict ISO 8601. */
  date: string;
}

// Unit separator: cannot occur in a one-line subject or a name, unlike "|".
const FIELD = '\x1f';

/** The `--format` of the commit list; `parseLog` reads its output. */
export const LOG_FORMAT = '%H%x1f%h%x1f%s%x1f%an%x1f%aI';

const CONFLICT_CODES = new Set(['UU', 'AA', 'DD', 'AU', 'UA', 'DU', 'UD']);

function classify(code: string): ChangedFileStatus {
  if (CONFLICT_CODES.has(code)) return 'conflicted';
  if (code.includes('?')) return 'untracked';
  if (code.includes('A')) return 'added';
  if (code.includes('D')) return 'deleted';
  if (code.includes('R') || code.includes('C')) return 'renamed';
  return 'modified';
}

const ESCAPES: Record<string, number> = { a: 7, b: 8, t: 9, n: 10, v: 11, f: 12, r: 13, '"': 34, '\\': 92 };

/**
 * A path as git prints it without -z: names with unusual bytes come in double quotes with
 * C escapes, non-ASCII as octal UTF-8 bytes ("caf\303\251.md").
 */
export function unquoteGitPath(text: string): string {
  if (text.length < 2 || !text.startsWith('"') || !text.endsWith('"')) return text;
  const bytes: number[] = [];
  const encoder = new TextEncoder();
  const body = text.slice(1, -1);
  for (let i = 0; i < body.length; i++) {
    const ch = body[i];
    if (ch !== '\\') {
      bytes.push(...encoder.encode(ch));
      continue;
    }
    const next = body[i + 1] ?? '';
    const octal = /^[0-7]{3}/.exec(body.slice(i + 1, i + 4));
    if (octal) {
      bytes.push(parseInt(octal[0], 8));
      i += 3;
    } else if (next in ESCAPES) {
      bytes.push(ESCAPES[next]);
      i += 1;
    } else {
      bytes.push(92);
    }
  }
  return new TextDecoder().decode(new Uint8Array(bytes));
}

/**
 * `status --porcelain -uall`, with or without `-z`. With -z (what the sync asks for) paths are
 * exact and a rename is "R  new\0old\0"; without it a rename is "old -> new" and odd paths are
 * quoted. The leading space of " M a.md" is part of the code: the output is never trimmed.
 */
export function parsePorcelainStatus(output: string): ChangedFile[] {
  if (output.trim() === '') return [];
  const files: ChangedFile[] = [];
  if (output.includes('\0')) {
    const entries = output.split('\0');
    for (let i = 0; i < entries.length; i++) {
      const entry = entries[i];
      if (entry.length < 4) continue;
      const code = entry.slice(0, 2);
      const path = entry.slice(3);
      const status = classify(code);
      // A rename or copy is followed by its source path, whatever else changed.
      const source = code[0] === 'R' || code[0] === 'C' ? (entries[++i] ?? '') : null;
      files.push(status === 'renamed' && source !== null ? { path, status, oldPath: source } : { path, status });
    }
    return files;
  }
  for (const line of output.split('\n')) {
    const entry = line.endsWith('\r') ? line.slice(0, -1) : line;
    if (entry.length < 4) continue;
    const code = entry.slice(0, 2);
    const rest = entry.slice(3);
    const status = classify(code);
    if (status === 'renamed') {
      const arrow = splitRename(rest);
      files.push(arrow ? { path: unquoteGitPath(arrow[1]), status, oldPath: unquoteGitPath(arrow[0]) } : { path: unquoteGitPath(rest), status });
    } else {
      files.push({ path: unquoteGitPath(rest), status });
    }
  }
  return files;
}

/** "old -> new", where either side may be quoted (and a quoted side may hold " -> "). */
function splitRename(text: string): [string, string] | null {
  if (text.startsWith('"')) {
    const close = /^"(?:[^"\\]|\\.)*"/.exec(text);
    if (close && text.slice(close[0].length).startsWith(' -> ')) return [close[0], text.slice(close[0].length + 4)];
  }
  const at = text.indexOf(' -> ');
  return at < 0 ? null : [text.slice(0, at), text.slice(at + 4)];
}

/** The commit list printed with `LOG_FORMAT`. */
export function parseLog(output: string): CommitEntry[] {
  const commits: CommitEntry[] = [];
  for (const line of output.split('\n')) {
    if (line.trim() === '') continue;
    const [sha = '', shortSha = '', message = '', author = '', date = ''] = line.split(FIELD);
    if (!sha.trim() || !shortSha.trim()) continue;
    commits.push({ sha: sha.trim(), shortSha: shortSha.trim(), message, author, date: date.trim() });
  }
  return commits;
}

/** `rev-list --left-right --count HEAD...@{upstream}`: "ahead<TAB>behind". */
export function parseAheadBehind(output: string): { ahead: number; behind: number } {
  const [ahead, behind] = output.trim().split(/\s+/).map((n) => Number.parseInt(n, 10));
  return { ahead: Number.isFinite(ahead) ? ahead : 0, behind: Number.isFinite(behind) ? behind : 0 };
}

/** Paths printed with -z, one per NUL (a trailing NUL gives no empty entry). */
export function parseNulList(output: string): string[] {
  return output.split('\0').filter((path) => path !== '' && path !== '\n');
}

/** Which versions git holds of each unmerged path (`ls-files -u -z`): 1 base, 2 ours, 3 theirs. */
export function parseUnmergedStages(output: string): Map<string, Set<number>> {
  const stages = new Map<string, Set<number>>();
  for (const entry of output.split('\0')) {
    const match = /^\d+ [0-9a-f]+ ([123])\t(.*)$/s.exec(entry);
    if (!match) continue;
    const [, stage, path] = match;
    if (!stages.has(path)) stages.set(path, new Set());
    stages.get(path)!.add(Number(stage));
  }
  return stages;
}
