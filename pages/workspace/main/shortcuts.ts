// The page-wide keyboard shortcuts of the main screen as a table, and the matching rule.

export type ShortcutCommand = 'quick-search' | 'new-note' | 'toggle-sidebar' | 'toggle-note-list' | 'daily-note' | 'feature-guide';

export interface GlobalShortcut {
  /** The key's name as `KeyboardEvent.key` reports it, compared ignoring case. */
  key: string;
  /**
   * Also matches when `KeyboardEvent.code` is this physical key, whatever character it gives:
   * Shift+/ reports "?" on US layouts, and the "/" entries must still match it.
   */
  code?: string;
  /** The Meta key (Command on macOS) must be held; it must not be held otherwise. */
  meta: boolean;
  /** Shift must be held; it must not be held otherwise. */
  shift: boolean;
  /** Control must be held. No entry uses it: Control never stands in for Meta. */
  ctrl: false;
  command: ShortcutCommand;
}

/** Walked in order; the first entry that matches runs. */
export const GLOBAL_SHORTCUTS: readonly GlobalShortcut[] = [
  { key: 'k', meta: true, shift: false, ctrl: false, command: 'quick-search' },
  { key: 'n', meta: true, shift: false, ctrl: false, command: 'new-note' },
  { key: '/', code: 'Slash', meta: true, shift: false, ctrl: false, command: 'toggle-sidebar' },
  { key: '/', code: 'Slash', meta: true, shift: true, ctrl: false, command: 'toggle-note-list' },
  { key: 'd', meta: true, shift: false, ctrl: false, command: 'daily-note' },
  { key: 'F1', meta: false, shift: false, ctrl: false, command: 'feature-guide' },
];

/** The parts of a key event the table looks at. */
export interface ShortcutKeyEvent {
  key: string;
  code?: string;
  metaKey: boolean;
  shiftKey: boolean;
  ctrlKey: boolean;
}

export function matchesShortcut(event: ShortcutKeyEvent, entry: GlobalShortcut): boolean {
  if (event.ctrlKey !== entry.ctrl) return false;
  if (event.metaKey !== entry.meta || event.shiftKey !== entry.shift) return false;
  const sameKey = event.key.toLowerCase() === entry.key.toLowerCase();
  return sameKey || (entry.code !== undefined && event.code === entry.code);
}

/** The command of the first entry that matches, or null. */
export function shortcutCommand(event: ShortcutKeyEvent, table: readonly GlobalShortcut[] = GLOBAL_SHORTCUTS): ShortcutCommand | null {
  return table.find((entry) => matchesShortcut(event, entry))?.command ?? null;
}
