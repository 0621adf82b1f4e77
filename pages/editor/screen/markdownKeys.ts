/**
 * Keys of the Markdown text area: bold and italic wrapping, indenting, and list continuation on
 * Enter. Each handler turns the text and selection into one edit, or null for keys it leaves alone.
 */

export interface TextAreaState {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

export interface KeyInput {
  key: string;
  shiftKey: boolean;
  altKey: boolean;
  /** Command on macOS, Control elsewhere. */
  modKey: boolean;
}

/** Replace `from`..`to` with `insert`, then select `selectionStart`..`selectionEnd` of the new text. */
export interface TextEdit {
  from: number;
  to: number;
  insert: string;
  selectionStart: number;
  selectionEnd: number;
}

export const TASK_ITEM = /^(\s*)-\s\[[ x]\]\s/;
export const ORDERED_ITEM = /^(\s*)(\d+)\.\s/;
export const BULLET_ITEM = /^(\s*)([-*])\s/;

function lineStart(text: string, pos: number): number {
  return text.lastIndexOf('\n', pos - 1) + 1;
}

function lineEnd(text: string, pos: number): number {
  const end = text.indexOf('\n', pos);
  return end < 0 ? text.length : end;
}

function wrap({ text, selectionStart, selectionEnd }: TextAreaState, marker: string): TextEdit {
  const selected = text.slice(selectionStart, selectionEnd);
  return {
    from: selectionStart,
    to: selectionEnd,
    insert: `${marker}${selected}${marker}`,
    selectionStart: selectionStart + marker.length,
    selectionEnd: selectionEnd + marker.length,
  };
}

function indent({ selectionStart, selectionEnd }: TextAreaState): TextEdit {
  return { from: selectionStart, to: selectionStart, insert: '  ', selectionStart: selectionStart + 2, selectionEnd: selectionEnd + 2 };
}

/** Always an edit (possibly empty): Shift-Tab stays in the text area instead of moving the focus. */
function outdent({ text, selectionStart, selectionEnd }: TextAreaState): TextEdit {
  const start = lineStart(text, selectionStart);
  const removed = text.startsWith('  ', start) ? 2 : text.startsWith(' ', start) ? 1 : 0;
  const shift = (pos: number) => (pos <= start ? pos : Math.max(start, pos - removed));
  return { from: start, to: start + removed, insert: '', selectionStart: shift(selectionStart), selectionEnd: shift(selectionEnd) };
}

/** The marker that continues the list item of `line`, with the length of the item's own marker. */
function continuation(line: string): { marker: string; length: number } | null {
  const task = TASK_ITEM.exec(line);
  if (task) return { marker: `${task[1]}- [ ] `, length: task[0].length };
  const ordered = ORDERED_ITEM.exec(line);
  if (ordered) return { marker: `${ordered[1]}${Number(ordered[2]) + 1}. `, length: ordered[0].length };
  const bullet = BULLET_ITEM.exec(line);
  if (bullet) return { marker: `${bullet[1]}${bullet[2]} `, length: bullet[0].length };
  return null;
}

function continueList({ text, selectionStart, selectionEnd }: TextAreaState): TextEdit | null {
  const start = lineStart(text, selectionStart);
  const next = continuation(text.slice(start, selectionStart));
  if (!next) return null;
  const line = text.slice(start, lineEnd(text, selectionStart));
  if (line.slice(next.length).trim() === '') {
    // An empty item ends the list: its marker goes and the text goes on below it.
    const end = start + line.length;
    return { from: start, to: Math.max(end, selectionEnd), insert: '\n', selectionStart: start + 1, selectionEnd: start + 1 };
  }
  const insert = `\n${next.marker}`;
  const caret = selectionStart + insert.length;
  return { from: selectionStart, to: selectionEnd, insert, selectionStart: caret, selectionEnd: caret };
}

/** The edit a key makes in the Markdown text area, or null to leave the key to the browser. */
export function markdownKeyEdit(state: TextAreaState, input: KeyInput): TextEdit | null {
  const { key, shiftKey, altKey, modKey } = input;
  if (modKey && !shiftKey && !altKey) {
    const lower = key.toLowerCase();
    if (lower === 'b') return wrap(state, '**');
    if (lower === 'i') return wrap(state, '*');
    return null;
  }
  if (modKey || altKey) return null;
  if (key === 'Tab') return shiftKey ? outdent(state) : indent(state);
  if (key === 'Enter' && !shiftKey) return continueList(state);
  return null;
}

/** The text area after an edit. */
export function applyTextEdit(state: TextAreaState, edit: TextEdit): TextAreaState {
  return {
    text: state.text.slice(0, edit.from) + edit.insert + state.text.slice(edit.to),
    selectionStart: edit.selectionStart,
    selectionEnd: edit.selectionEnd,
  };
}
