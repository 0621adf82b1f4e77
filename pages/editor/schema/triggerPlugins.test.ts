import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getSlashCommandState } from './slash-commands';
import { createTestEditor, destroyTestEditor, pressKey, typeText } from './testing/testEditor';
import { getWikilinkSuggestionState } from './wikilink-suggestion';
import type { EditorExtensionOptions } from './createEditorExtensions';
import type { TriggerKeyHandler } from './triggerPlugin';

let editor: Editor | undefined;

function start(html: string, options: EditorExtensionOptions = {}): Editor {
  editor = createTestEditor(html, options);
  editor.commands.focus('end');
  return editor;
}

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
});

describe('slashCommand trigger', () => {
  it('is active with the query after a slash at the start of a paragraph', () => {
    const ed = start('<p>first</p><p></p>');
    typeText(ed, '/he');
    const end = ed.state.selection.from;
    expect(getSlashCommandState(ed.state)).toEqual({ active: true, query: 'he', range: { from: end - 3, to: end } });
    typeText(ed, 'a');
    expect(getSlashCommandState(ed.state).query).toBe('hea');
  });

  it.each([
    ['after a word and a space', '<p>word </p>', '/he'],
    ['once a space ends the query', '<p></p>', '/he x'],
    ['in a heading', '<h2></h2>', '/he'],
    ['in a code block', '<pre><code></code></pre>', '/he'],
  ])('is inactive %s', (_name, html, typed) => {
    const ed = start(html);
    typeText(ed, typed);
    expect(getSlashCommandState(ed.state)).toEqual({ active: false, query: '', range: null });
  });

  it('is active for a bare slash and inactive with a selection', () => {
    const ed = start('<p></p>');
    typeText(ed, '/');
    expect(getSlashCommandState(ed.state)).toMatchObject({ active: true, query: '' });
    ed.commands.setTextSelection({ from: 1, to: 2 });
    expect(getSlashCommandState(ed.state).active).toBe(false);
  });

  it('hands keys to the menu only while active', () => {
    const onSlashKeyDown = vi.fn<TriggerKeyHandler>(() => true);
    const ed = start('<p></p>', { onSlashKeyDown });
    expect(pressKey(ed, { key: 'ArrowDown' })).toBe(false);
    typeText(ed, '/ta');
    expect(pressKey(ed, { key: 'Enter' })).toBe(true);
    expect(onSlashKeyDown).toHaveBeenCalledTimes(1);
    expect(onSlashKeyDown.mock.calls[0][1]).toMatchObject({ active: true, query: 'ta' });
    // The menu took Enter: the paragraph was not split.
    expect(ed.getHTML()).toBe('<p>/ta</p>');
  });
});

describe('wikilinkSuggestion trigger', () => {
  it('is active from the last [[ to the cursor', () => {
    const ed = start('<p>see </p>');
    typeText(ed, '[[Project pl');
    const end = ed.state.selection.from;
    expect(getWikilinkSuggestionState(ed.state)).toEqual({
      active: true,
      query: 'Project pl',
      range: { from: end - 12, to: end },
    });
  });

  it('counts atoms before the trigger as one character each', () => {
    const ed = start('<p>a <span data-math-inline>x</span> <a data-wikilink data-wikilink-title="Long title">Long title</a> </p>');
    typeText(ed, '[[q');
    const state = getWikilinkSuggestionState(ed.state);
    expect(state).toMatchObject({ active: true, query: 'q' });
    expect(ed.state.doc.textBetween(state.range!.from, state.range!.to)).toBe('[[q');
  });

  it.each([
    ['when ]] follows the last [[', '[[a]] b'],
    ['without [[', 'plain [ text'],
  ])('is inactive %s', (_name, typed) => {
    const ed = start('<p></p>');
    ed.commands.insertContent(typed);
    expect(getWikilinkSuggestionState(ed.state).active).toBe(false);
  });

  it('ends when the typed ]] turns the text into a wikilink', () => {
    const ed = start('<p></p>');
    typeText(ed, '[[Alpha]');
    expect(getWikilinkSuggestionState(ed.state)).toMatchObject({ active: true, query: 'Alpha]' });
    typeText(ed, ']');
    expect(getWikilinkSuggestionState(ed.state).active).toBe(false);
    expect(ed.getHTML()).toBe('<p><a data-wikilink="" data-wikilink-title="Alpha">Alpha</a></p>');
  });

  it('is inactive in a code block', () => {
    const ed = start('<pre><code></code></pre>');
    typeText(ed, 'if [[ -f x');
    expect(getWikilinkSuggestionState(ed.state).active).toBe(false);
  });
});
