import { describe, expect, it } from 'vitest';
import { applyTextEdit, markdownKeyEdit, type KeyInput } from './markdownKeys';

/** Text with the selection marked: `|` a caret, `[` and `]` a selection. */
function parse(marked: string) {
  const caret = marked.indexOf('|');
  if (caret >= 0) return { text: marked.replace('|', ''), selectionStart: caret, selectionEnd: caret };
  const start = marked.indexOf('[');
  const end = marked.indexOf(']') - 1;
  return { text: marked.replace('[', '').replace(']', ''), selectionStart: start, selectionEnd: end };
}

function show({ text, selectionStart, selectionEnd }: { text: string; selectionStart: number; selectionEnd: number }) {
  if (selectionStart === selectionEnd) return `${text.slice(0, selectionStart)}|${text.slice(selectionStart)}`;
  return `${text.slice(0, selectionStart)}[${text.slice(selectionStart, selectionEnd)}]${text.slice(selectionEnd)}`;
}

const key = (name: string, mods: Partial<KeyInput> = {}): KeyInput => ({ key: name, shiftKey: false, altKey: false, modKey: false, ...mods });
const mod = (name: string) => key(name, { modKey: true });

describe('Markdown text area keys', () => {
  it.each([
    ['bold wraps the selection', 'a [word] b', mod('b'), 'a **[word]** b'],
    ['bold with caps lock', 'a [word] b', mod('B'), 'a **[word]** b'],
    ['italic wraps the selection', '[x]', mod('i'), '*[x]*'],
    ['bold on an empty selection', 'a |b', mod('b'), 'a **|**b'],
    ['Tab inserts two spaces at the selection start', 'a[bc]d', key('Tab'), 'a  [bc]d'],
    ['Shift-Tab removes two leading spaces', 'x\n    - it|em', key('Tab', { shiftKey: true }), 'x\n  - it|em'],
    ['Shift-Tab removes a single leading space', ' a|b', key('Tab', { shiftKey: true }), 'a|b'],
    ['Shift-Tab on an unindented line changes nothing', 'a|b', key('Tab', { shiftKey: true }), 'a|b'],
    ['Enter continues a bullet', '- one|', key('Enter'), '- one\n- |'],
    ['Enter keeps the bullet marker', '  * one|', key('Enter'), '  * one\n  * |'],
    ['Enter starts an unchecked task after a checked one', '- [x] done|', key('Enter'), '- [x] done\n- [ ] |'],
    ['Enter counts on in an ordered list', '9. nine|', key('Enter'), '9. nine\n10. |'],
    ['Enter splits an item in the middle', '- ab|cd', key('Enter'), '- ab\n- |cd'],
    ['Enter replaces a selection', '- a[bc]d', key('Enter'), '- a\n- |d'],
    ['Enter on a bare marker ends the list', '1. a\n3. |', key('Enter'), '1. a\n\n|'],
    ['Enter on a bare task marker ends the list', '- [ ] |', key('Enter'), '\n|'],
  ])('%s', (_name, before, input, after) => {
    const state = parse(before);
    const edit = markdownKeyEdit(state, input);
    expect(edit).not.toBeNull();
    expect(show(applyTextEdit(state, edit!))).toBe(after);
  });

  it.each([
    ['Enter outside a list', 'plain|', key('Enter')],
    ['Shift-Enter in a list', '- one|', key('Enter', { shiftKey: true })],
    ['Mod-Enter in a list', '- one|', mod('Enter')],
    ['Enter before the marker', '|- one', key('Enter')],
    ['a plain letter', 'a|', key('x')],
    ['Mod-Shift-b', '[a]', key('b', { modKey: true, shiftKey: true })],
    ['Alt-Tab', 'a|', key('Tab', { altKey: true })],
  ])('leaves %s to the browser', (_name, before, input) => {
    expect(markdownKeyEdit(parse(before), input)).toBeNull();
  });
});
