// Where the other side's text of a colliding write is kept: beside the note, under a name that
// says when, with a front-matter id of its own so the two files are two notes.

const pad = (n: number) => String(n).padStart(2, '0');

/** "notes/Ideas.md" at 2025-03-04 09:05 → "notes/Ideas (conflict 2025-03-04 09-05).md"; `taken` avoids clashes. */
export function conflictCopyPath(path: string, when: Date, taken: (candidate: string) => boolean): string {
  const slash = path.lastIndexOf('/');
  const dir = slash >= 0 ? path.slice(0, slash + 1) : '';
  const file = path.slice(slash + 1);
  const dot = file.lastIndexOf('.');
  const stem = dot > 0 ? file.slice(0, dot) : file;
  const ext = dot > 0 ? file.slice(dot) : '';
  const stamp = `${when.getFullYear()}-${pad(when.getMonth() + 1)}-${pad(when.getDate())} ${pad(when.getHours())}-${pad(when.getMinutes())}`;
  for (let n = 1; ; n += 1) {
    const candidate = `${dir}${stem} (conflict ${stamp}${n > 1 ? ` ${n}` : ''})${ext}`;
    if (!taken(candidate)) return candidate;
  }
}

/** The text with a new `id` in its front matter, when it has one. */
export function withNewNoteId(text: string, id: string): string {
  const match = /^---\r?\n([\s\S]*?)\r?\n---(\r?\n|$)/.exec(text);
  if (!match || !/^id:/m.test(match[1])) return text;
  return text.replace(match[1], match[1].replace(/^id:.*$/m, `id: ${id}`));
}
