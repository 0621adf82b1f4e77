import type { EditorState } from '@tiptap/pm/state';

/** What a trigger plugin tells its pop-up menu after every transaction. */
export interface TriggerState {
  active: boolean;
  query: string;
  /** From the trigger characters to the cursor, while active. */
  range: { from: number; to: number } | null;
}

export const INACTIVE_TRIGGER: TriggerState = Object.freeze({ active: false, query: '', range: null });

/** Leaf nodes (formulas, wikilinks, images, line breaks) count as one object-replacement character. */
const LEAF_TEXT = '\ufffc';

/** A slash and a query without spaces as the whole paragraph text before the cursor. */
export const SLASH_TRIGGER_PATTERN = /^\/(\S*)$/;

export function slashTriggerState(state: EditorState): TriggerState {
  const { selection } = state;
  if (!selection.empty) return INACTIVE_TRIGGER;
  const { $from } = selection;
  if ($from.parent.type.name !== 'paragraph') return INACTIVE_TRIGGER;
  const before = $from.parent.textBetween(0, $from.parentOffset, undefined, LEAF_TEXT);
  const match = SLASH_TRIGGER_PATTERN.exec(before);
  if (!match) return INACTIVE_TRIGGER;
  return { active: true, query: match[1], range: { from: $from.start(), to: $from.pos } };
}

/** `[[` in the block before the cursor with no `]]` after its last occurrence. */
export function wikilinkTriggerState(state: EditorState): TriggerState {
  const { selection } = state;
  if (!selection.empty) return INACTIVE_TRIGGER;
  const { $from } = selection;
  // Code blocks cannot hold a wikilink, so `[[` there is just code.
  if (!$from.parent.isTextblock || $from.parent.type.spec.code) return INACTIVE_TRIGGER;
  const before = $from.parent.textBetween(0, $from.parentOffset, undefined, LEAF_TEXT);
  const open = before.lastIndexOf('[[');
  if (open < 0) return INACTIVE_TRIGGER;
  const query = before.slice(open + 2);
  if (query.includes(']]')) return INACTIVE_TRIGGER;
  return { active: true, query, range: { from: $from.start() + open, to: $from.pos } };
}

export function sameTriggerState(a: TriggerState, b: TriggerState): boolean {
  return (
    a.active === b.active &&
    a.query === b.query &&
    a.range?.from === b.range?.from &&
    a.range?.to === b.range?.to
  );
}
