// An index of the words of every note's searchable text, so that a substring search need not
// scan every note. A word is a run of characters other than ASCII spaces and punctuation; every
// occurrence of a query lies inside the words it touches, so:
//   - a query without separators lies inside one word: a field contains it exactly when one of
//     the field's words does, and the index answers alone;
//   - otherwise its first piece ends a word, its inner pieces are whole words and its last piece
//     starts a word: the index narrows the notes to those having such words, to be checked.
// Notes are numbered by slots, handed out once; a slot given up stays in the postings (it is
// never asked about again) until the owner builds a fresh index.

const WORD_CHAR = new Uint8Array(128);
for (let c = 0; c < 128; c++) {
  WORD_CHAR[c] = (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) ? 1 : 0;
}

function isSeparator(code: number): boolean {
  return code < 128 && WORD_CHAR[code] === 0;
}

/** Marks of `WordIndex.find`: the query is in the note's text, in its title or a tag. */
export const IN_TEXT = 1;
export const IN_LABELS = 2;

/** At most this many word conditions are intersected; more rarely narrow further. */
const MAX_CONDITIONS = 4;

type Condition = { kind: 'contains' | 'starts' | 'ends' | 'equals'; piece: string };

export type Found =
  /** `marks[slot]` holds IN_TEXT and IN_LABELS for every slot: no further check is needed. */
  | { exact: true; marks: Uint8Array }
  /** Only slots with `marks[slot] === need` may hold the query; each needs checking. */
  | { exact: false; marks: Uint8Array; need: number };

export class WordIndex {
  private readonly words: string[] = [];
  private readonly hashes: number[] = [];
  /** Per word: postings of slot * 2 + field (0 text, 1 title or tag), ascending. */
  private readonly postings: number[][] = [];
  /** Open addressing over word numbers + 1; 0 is empty. */
  private table = new Int32Array(1 << 12);
  private slots = 0;
  private released = 0;

  /** Slots given up; their words still take room. */
  get releasedCount(): number {
    return this.released;
  }

  /** Indexes a note's text and its labels (title, tags), all lower-cased, under a new slot. */
  add(text: string, labels: readonly string[]): number {
    const slot = this.newSlot();
    this.addText(slot, text, 0, text.length);
    this.addLabels(slot, labels);
    return slot;
  }

  /**
   * A slot for a note indexed in parts: `addText` over its text in order, then `addLabels`.
   * Postings must grow in slot order, so no other note is indexed until this one is done.
   */
  newSlot(): number {
    return this.slots++;
  }

  /**
   * Indexes the text from `from` on, stopping at the first word end at or after `from + size`;
   * returns where it stopped (the text's length when done).
   */
  addText(slot: number, text: string, from: number, size: number): number {
    let to = Math.min(text.length, from + size);
    while (to < text.length && !isSeparator(text.charCodeAt(to))) to++;
    this.addWords(text, slot * 2, from, to);
    return to;
  }

  addLabels(slot: number, labels: readonly string[]): void {
    for (const label of labels) this.addWords(label, slot * 2 + 1, 0, label.length);
  }

  /** Notes that a slot is no longer used. */
  release(): void {
    this.released += 1;
  }

  /**
   * Where `query` (lower-cased like the fields) may be, or null when the words cannot tell (no
   * word characters in it, or words so common that checking every note is as quick). `live` is
   * the number of slots in use.
   */
  find(query: string, live: number): Found | null {
    const conditions = conditionsOf(query);
    if (conditions.length === 0) return null;
    if (conditions[0].kind === 'contains') {
      const found = this.matching(conditions[0], live * 16);
      if (!found) return null;
      const marks = new Uint8Array(this.slots);
      for (const list of found.postings) {
        for (let i = 0; i < list.length; i++) marks[list[i] >> 1] |= (list[i] & 1) + 1;
      }
      return { exact: true, marks };
    }
    const chosen: { postings: number[][]; total: number }[] = [];
    for (const condition of conditions) {
      const found = this.matching(condition, live * 4);
      if (!found) continue;
      if (found.total === 0) return { exact: false, marks: new Uint8Array(this.slots), need: 1 };
      chosen.push(found);
    }
    if (chosen.length === 0) return null;
    chosen.sort((a, b) => a.total - b.total);
    const used = chosen.slice(0, MAX_CONDITIONS);
    const marks = new Uint8Array(this.slots);
    used.forEach(({ postings }, step) => {
      for (const list of postings) {
        for (let i = 0; i < list.length; i++) {
          const slot = list[i] >> 1;
          if (marks[slot] === step) marks[slot] = step + 1;
        }
      }
    });
    return { exact: false, marks, need: used.length };
  }

  /** The postings of the words meeting `condition`; null once they pass `limit` in all. */
  private matching(condition: Condition, limit: number): { postings: number[][]; total: number } | null {
    const { kind, piece } = condition;
    const postings: number[][] = [];
    let total = 0;
    if (kind === 'equals') {
      const number = this.lookup(piece, 0, piece.length, hashOf(piece, 0, piece.length));
      if (number >= 0) postings.push(this.postings[number]);
      total = number >= 0 ? this.postings[number].length : 0;
      return total > limit ? null : { postings, total };
    }
    const { words } = this;
    for (let n = 0; n < words.length; n++) {
      const word = words[n];
      if (word.length < piece.length) continue;
      const hit = kind === 'contains' ? word.includes(piece) : kind === 'starts' ? word.startsWith(piece) : word.endsWith(piece);
      if (!hit) continue;
      postings.push(this.postings[n]);
      total += this.postings[n].length;
      if (total > limit) return null;
    }
    return { postings, total };
  }

  /** The words of `text` from `from` to `to`, a separator or the end. */
  private addWords(text: string, posting: number, from: number, to: number): void {
    let start = -1;
    let hash = 0;
    for (let i = from; i <= to; i++) {
      const code = i < to ? text.charCodeAt(i) : 32;
      if (isSeparator(code)) {
        if (start >= 0) this.addWord(text, start, i, hash, posting);
        start = -1;
      } else {
        if (start < 0) {
          start = i;
          hash = 0x811c9dc5;
        }
        hash = Math.imul(hash ^ code, 0x01000193);
      }
    }
  }

  private addWord(text: string, start: number, end: number, hash: number, posting: number): void {
    let number = this.lookup(text, start, end, hash);
    if (number < 0) {
      number = this.words.length;
      this.words.push(text.slice(start, end));
      this.hashes.push(hash);
      this.postings.push([posting]);
      this.insert(number);
      return;
    }
    const list = this.postings[number];
    // Postings grow in slot order, so a repeat of the word in this field is the last one.
    if (list[list.length - 1] !== posting) list.push(posting);
  }

  private lookup(text: string, start: number, end: number, hash: number): number {
    const { table, words, hashes } = this;
    const mask = table.length - 1;
    for (let at = hash & mask; table[at] !== 0; at = (at + 1) & mask) {
      const number = table[at] - 1;
      if (hashes[number] === hash && words[number].length === end - start && text.startsWith(words[number], start)) return number;
    }
    return -1;
  }

  private insert(number: number): void {
    if ((this.words.length << 1) > this.table.length) {
      this.table = new Int32Array(this.table.length << 1);
      for (let n = 0; n < this.words.length; n++) this.place(n);
    } else {
      this.place(number);
    }
  }

  private place(number: number): void {
    const { table } = this;
    const mask = table.length - 1;
    let at = this.hashes[number] & mask;
    while (table[at] !== 0) at = (at + 1) & mask;
    table[at] = number + 1;
  }
}

function hashOf(text: string, start: number, end: number): number {
  let hash = 0x811c9dc5;
  for (let i = start; i < end; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return hash;
}

/** What the words of a note holding `query` must meet. */
function conditionsOf(query: string): Condition[] {
  const pieces: string[] = [];
  let start = 0;
  for (let i = 0; i < query.length; i++) {
    if (isSeparator(query.charCodeAt(i))) {
      pieces.push(query.slice(start, i));
      start = i + 1;
    }
  }
  pieces.push(query.slice(start));
  if (pieces.length === 1) return pieces[0] ? [{ kind: 'contains', piece: pieces[0] }] : [];
  const conditions: Condition[] = [];
  const last = pieces.length - 1;
  pieces.forEach((piece, at) => {
    if (piece) conditions.push({ kind: at === 0 ? 'ends' : at === last ? 'starts' : 'equals', piece });
  });
  return conditions;
}
