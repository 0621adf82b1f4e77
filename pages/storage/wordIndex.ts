// An index of the words of every note's searchable text, so that a substring search need not
// scan every note. A word is a run of characters other than ASCII spaces and punctuation; every
// occurrence of a query lies inside the words it touches, so:
//   - a query without separators lies inside one word: a field contains it exactly when one of
//     the field's words does, and the index answers alone;
//   - otherwise its first piece ends a word, its inner pieces are whole words and its last piece
//     starts a word, and these words follow each other in the field: the index narrows the
//     notes to those having such words (and, per note, a filter of the pairs of words that
//     follow each other), to be checked.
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
/** Pairs of words looked up per neighbouring pieces of a query; more would pass most notes. */
const MAX_PAIRS = 16;
/** Bits of a note's pair filter per pair of neighbouring words (about 3% false hits). */
const PAIR_BITS = 8;
const PAIR_PROBES = 3;
/** A pair's bits lie in one block of 512 bits, so that a look at a note's filter reads one cache line. */
const BLOCK_WORDS = 16;
/** Joins the known words into one string, so that one search of it finds every word holding a piece. */
const JOIN = '\n';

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

  /** The words so far, each followed by JOIN, and where each starts; caught up when asked. */
  private joined = JOIN;
  private joinedStarts = new Int32Array(1024);
  private joinedCount = 0;

  /** Per slot, a Bloom filter of the pairs of neighbouring words: `filterBlocks` blocks in `filters` from `filterAt`. */
  private filters = new Uint32Array(1 << 14);
  private filterUsed = 0;
  private filterAt = new Int32Array(1024);
  private filterBlocks = new Int32Array(1024);
  /** Pair hashes of the note being indexed, and the word before the current one in its field. */
  private pairs = new Int32Array(1024);
  private pairCount = 0;
  private previous = -1;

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
    const slot = this.slots++;
    if (slot >= this.filterAt.length) {
      this.filterAt = grown(this.filterAt, slot + 1);
      this.filterBlocks = grown(this.filterBlocks, slot + 1);
    }
    this.pairCount = 0;
    this.previous = -1;
    return slot;
  }

  /**
   * Indexes the text from `from` on, stopping at the first word end at or after `from + size`;
   * returns where it stopped (the text's length when done).
   */
  addText(slot: number, text: string, from: number, size: number): number {
    let to = Math.min(text.length, from + size);
    while (to < text.length && !isSeparator(text.charCodeAt(to))) to++;
    if (from === 0) this.previous = -1;
    this.addWords(text, slot * 2, from, to);
    return to;
  }

  /** Indexes the labels and completes the note. */
  addLabels(slot: number, labels: readonly string[]): void {
    for (const label of labels) {
      this.previous = -1;
      this.addWords(label, slot * 2 + 1, 0, label.length);
    }
    this.fillFilter(slot);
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
      const numbers = this.meeting(conditions[0]);
      if (this.total(numbers) > live * 16) return null;
      const marks = new Uint8Array(this.slots);
      for (const number of numbers) {
        const list = this.postings[number];
        for (let i = 0; i < list.length; i++) marks[list[i] >> 1] |= (list[i] & 1) + 1;
      }
      return { exact: true, marks };
    }
    const found = conditions.map((condition) => {
      const numbers = this.meeting(condition);
      return { numbers, total: this.total(numbers) };
    });
    if (found.some(({ total }) => total === 0)) return { exact: false, marks: new Uint8Array(this.slots), need: 1 };
    const used = found.filter(({ total }) => total <= live * 4).sort((a, b) => a.total - b.total).slice(0, MAX_CONDITIONS);
    const pairs: number[] = [];
    for (let i = 1; i < found.length; i++) {
      const before = found[i - 1].numbers;
      const after = found[i].numbers;
      if (before.length * after.length > MAX_PAIRS) continue;
      const group: number[] = [];
      for (const a of before) for (const b of after) group.push(pairHash(a, b));
      pairs.push(group.length, ...group);
    }
    if (used.length === 0 && pairs.length === 0) return null;
    const marks = new Uint8Array(this.slots);
    used.forEach(({ numbers }, step) => {
      for (const number of numbers) {
        const list = this.postings[number];
        for (let i = 0; i < list.length; i++) {
          const slot = list[i] >> 1;
          if (marks[slot] === step) marks[slot] = step + 1;
        }
      }
    });
    const need = Math.max(1, used.length);
    if (pairs.length > 0) {
      for (let slot = 0; slot < this.slots; slot++) {
        if (marks[slot] === used.length && this.mayFollow(slot, pairs)) marks[slot] = need;
        else if (marks[slot] === need) marks[slot] = 0;
      }
    }
    return { exact: false, marks, need };
  }

  /** Numbers of the words meeting `condition`. */
  private meeting({ kind, piece }: Condition): number[] {
    if (kind === 'equals') {
      const number = this.lookup(piece, 0, piece.length, hashOf(piece, 0, piece.length));
      return number >= 0 ? [number] : [];
    }
    this.catchUp();
    const { joined, joinedStarts, joinedCount } = this;
    const pattern = kind === 'starts' ? JOIN + piece : kind === 'ends' ? piece + JOIN : piece;
    const skip = kind === 'starts' ? 1 : 0;
    const numbers: number[] = [];
    for (let at = joined.indexOf(pattern); at !== -1; ) {
      // The last word starting at or before the hit holds it.
      let low = 0;
      let high = joinedCount - 1;
      const start = at + skip;
      while (low < high) {
        const middle = (low + high + 1) >>> 1;
        if (joinedStarts[middle] <= start) low = middle;
        else high = middle - 1;
      }
      numbers.push(low);
      if (low + 1 >= joinedCount) break;
      at = joined.indexOf(pattern, joinedStarts[low + 1] - skip);
    }
    return numbers;
  }

  private total(numbers: readonly number[]): number {
    let total = 0;
    for (const number of numbers) total += this.postings[number].length;
    return total;
  }

  private catchUp(): void {
    const { words } = this;
    if (this.joinedCount === words.length) return;
    if (this.joinedStarts.length < words.length) this.joinedStarts = grown(this.joinedStarts, words.length);
    let at = this.joined.length;
    for (let n = this.joinedCount; n < words.length; n++) {
      this.joinedStarts[n] = at;
      at += words[n].length + 1;
    }
    this.joined += words.slice(this.joinedCount).join(JOIN) + JOIN;
    this.joinedCount = words.length;
  }

  /** Whether the slot's filter may hold, for every group of `pairs` (length, hashes...), one of the group. */
  private mayFollow(slot: number, pairs: readonly number[]): boolean {
    const blocks = this.filterBlocks[slot];
    if (blocks === 0) return true;
    const at = this.filterAt[slot];
    for (let g = 0; g < pairs.length; g += pairs[g] + 1) {
      let any = false;
      for (let p = g + 1; p <= g + pairs[g] && !any; p++) any = this.filterHas(at, blocks, pairs[p]);
      if (!any) return false;
    }
    return true;
  }

  private filterHas(at: number, blocks: number, hash: number): boolean {
    const { filters } = this;
    const base = at + blockOf(hash, blocks) * BLOCK_WORDS;
    for (let k = 0, bits = spread(hash); k < PAIR_PROBES; k++, bits >>>= 9) {
      const bit = bits & 511;
      if ((filters[base + (bit >>> 5)] & (1 << (bit & 31))) === 0) return false;
    }
    return true;
  }

  private fillFilter(slot: number): void {
    const count = this.pairCount;
    if (count === 0) return;
    const blocks = Math.ceil((count * PAIR_BITS) / 512);
    const at = this.filterUsed;
    const end = at + blocks * BLOCK_WORDS;
    if (end > this.filters.length) this.filters = grown(this.filters, end);
    this.filterUsed = end;
    this.filterAt[slot] = at;
    this.filterBlocks[slot] = blocks;
    const { filters, pairs } = this;
    for (let i = 0; i < count; i++) {
      const base = at + blockOf(pairs[i], blocks) * BLOCK_WORDS;
      for (let k = 0, bits = spread(pairs[i]); k < PAIR_PROBES; k++, bits >>>= 9) {
        const bit = bits & 511;
        filters[base + (bit >>> 5)] |= 1 << (bit & 31);
      }
    }
    this.pairCount = 0;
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
    } else {
      const list = this.postings[number];
      // Postings grow in slot order, so a repeat of the word in this field is the last one.
      if (list[list.length - 1] !== posting) list.push(posting);
    }
    if (this.previous >= 0) {
      if (this.pairCount === this.pairs.length) this.pairs = grown(this.pairs, this.pairCount + 1);
      this.pairs[this.pairCount++] = pairHash(this.previous, number);
    }
    this.previous = number;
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

/** A copy with room for `size`; by half again, as the filters of a large vault take tens of MB. */
function grown<T extends Int32Array | Uint32Array>(array: T, size: number): T {
  let length = array.length;
  while (length < size) length = Math.ceil(length * 1.5);
  const bigger = new (array.constructor as new (length: number) => T)(length);
  bigger.set(array);
  return bigger;
}

function hashOf(text: string, start: number, end: number): number {
  let hash = 0x811c9dc5;
  for (let i = start; i < end; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return hash;
}

function pairHash(first: number, second: number): number {
  let hash = Math.imul(first, 0x9e3779b1) ^ Math.imul(second + 0x7f4a7c15, 0x85ebca6b);
  hash ^= hash >>> 15;
  hash = Math.imul(hash, 0xc2b2ae35);
  return hash ^ (hash >>> 13);
}

/** The block of a pair's bits, from the hash's high bits (scaled: a remainder costs more). */
function blockOf(hash: number, blocks: number): number {
  return Math.floor((hash >>> 0) * (blocks / 4294967296));
}

/** Bits mixed from the hash, 9 for each probe within the block. */
function spread(hash: number): number {
  const mixed = Math.imul(hash ^ (hash >>> 16), 0x45d9f3b);
  return (mixed ^ (mixed >>> 13)) >>> 0;
}

/** What the words of a note holding `query` must meet, in the order of the query's pieces. */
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
