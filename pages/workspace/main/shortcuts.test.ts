import { describe, expect, it } from 'vitest';
import { shortcutCommand, type ShortcutKeyEvent } from './shortcuts';

const key = (k: string, mods: Partial<ShortcutKeyEvent> = {}): ShortcutKeyEvent => ({
  key: k,
  code: undefined,
  metaKey: false,
  shiftKey: false,
  ctrlKey: false,
  ...mods,
});

describe('global shortcut table', () => {
  it.each([
    ['Meta+K', key('k', { metaKey: true }), 'quick-search'],
    ['Meta+K reported upper case', key('K', { metaKey: true }), 'quick-search'],
    ['Meta+N', key('n', { metaKey: true }), 'new-note'],
    ['Meta+/', key('/', { code: 'Slash', metaKey: true }), 'toggle-sidebar'],
    ['Meta+Shift+/ reported as "?"', key('?', { code: 'Slash', metaKey: true, shiftKey: true }), 'toggle-note-list'],
    ['Meta+Shift+/ reported as "/"', key('/', { metaKey: true, shiftKey: true }), 'toggle-note-list'],
    ['Meta+D', key('d', { metaKey: true }), 'daily-note'],
    ['F1', key('F1', { code: 'F1' }), 'feature-guide'],
  ] as const)('%s runs %s', (_name, event, command) => {
    expect(shortcutCommand(event)).toBe(command);
  });

  it.each([
    ['Control+K (Control never stands in for Meta)', key('k', { ctrlKey: true })],
    ['Meta+Control+K', key('k', { metaKey: true, ctrlKey: true })],
    ['Meta+Shift+K', key('K', { metaKey: true, shiftKey: true })],
    ['K alone', key('k')],
    ['Control+N', key('n', { ctrlKey: true })],
    ['Control+/', key('/', { code: 'Slash', ctrlKey: true })],
    ['Meta+Control+Shift+/', key('?', { code: 'Slash', metaKey: true, shiftKey: true, ctrlKey: true })],
    ['Shift+/ without Meta', key('?', { code: 'Slash', shiftKey: true })],
    ['Shift+F1', key('F1', { shiftKey: true })],
    ['Meta+F1', key('F1', { metaKey: true })],
    ['Control+F1', key('F1', { ctrlKey: true })],
    ['Meta+Shift+D', key('D', { metaKey: true, shiftKey: true })],
  ] as const)('%s runs nothing', (_name, event) => {
    expect(shortcutCommand(event)).toBeNull();
  });
});
