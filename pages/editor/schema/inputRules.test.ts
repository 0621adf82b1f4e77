import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestEditor, destroyTestEditor, docJson, pressKey, typeText, type KeyPress } from './testing/testEditor';

let editor: Editor | undefined;

/** A fresh editor holding `html`, the cursor at the end of the document's last text. */
function start(html = '<p></p>'): Editor {
  editor = createTestEditor(html);
  editor.commands.focus('end');
  return editor;
}

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
});

describe('typing shortcuts', () => {
  it.each([
    ['### Title', '<h3>Title</h3><p></p>'],
    ['###### six', '<h6>six</h6><p></p>'],
    ['- item', '<ul><li><p>item</p></li></ul><p></p>'],
    ['+ item', '<ul><li><p>item</p></li></ul><p></p>'],
    ['* item', '<ul><li><p>item</p></li></ul><p></p>'],
    ['3. third', '<ol start="3"><li><p>third</p></li></ol><p></p>'],
    ['[ ] todo', '<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>todo</p></div></li></ul><p></p>'],
    ['[x] done', '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>done</p></div></li></ul><p></p>'],
    ['> quote', '<blockquote><p>quote</p></blockquote><p></p>'],
    ['```ts code', '<pre><code class="language-ts">code</code></pre><p></p>'],
    ['~~~ plain', '<pre><code>plain</code></pre><p></p>'],
    ['---', '<hr data-divider-style="solid"><p></p>'],
    ['___', '<hr data-divider-style="solid"><p></p>'],
    ['a **bold** b', '<p>a <strong>bold</strong> b</p>'],
    ['a __bold__ b', '<p>a <strong>bold</strong> b</p>'],
    ['a *it* b', '<p>a <em>it</em> b</p>'],
    ['a _it_ b', '<p>a <em>it</em> b</p>'],
    ['a ~~gone~~ b', '<p>a <s>gone</s> b</p>'],
    ['a `code` b', '<p>a <code>code</code> b</p>'],
    ['see ![alt](https://x.test/a.png "Tip")', '<p>see <img src="https://x.test/a.png" alt="alt" title="Tip"></p>'],
    ['see ![alt](data:image/png;base64,AA)', '<p>see ![alt](data:image/png;base64,AA)</p>'],
    ['sum $a+b$ done', '<p>sum <span data-math-inline="">a+b</span> done</p>'],
    ['$x^2$', '<p><span data-math-inline="">x²</span></p>'],
    ['$$', '<p>$$</p>'],
    ['cost $$5', '<p>cost $$5</p>'],
    ['$$\\int f$$', '<div data-math-block="">\\int f</div><p></p>'],
    ['text $$x$$', '<p>text $$x$$</p>'],
    ['go to [[Project plan]] now', '<p>go to <a data-wikilink="" data-wikilink-title="Project plan">Project plan</a> now</p>'],
    ['[[]]', '<p>[[]]</p>'],
  ])('%j', (typed, expected) => {
    const ed = start();
    typeText(ed, typed);
    expect(ed.getHTML()).toBe(expected);
  });

  it.each([
    ['a -- b', 'a — b'],
    ['wait...', 'wait…'],
    ['"quoted" it\'s', '“quoted” it’s'],
    ['<- ->', '← →'],
    ['(c) (tm) (sm) (r)', '© ™ ℠ ®'],
    ['1/2 1/4 3/4 ', '½ ¼ ¾ '],
    ['+/- != << >>', '± ≠ « »'],
    ['3x4 2*5', '3×4 2×5'],
    ['m^2 m^3', 'm² m³'],
  ])('typography: %j', (typed, expected) => {
    const ed = start();
    typeText(ed, typed);
    expect(ed.getText()).toBe(expected);
  });

  it('does not apply rules inside a code block', () => {
    const ed = start('<pre><code></code></pre>');
    typeText(ed, '$a$ [[b]] -- x^2');
    expect(ed.getHTML()).toBe('<pre><code>$a$ [[b]] -- x^2</code></pre><p></p>');
  });

  it('turns a divider typed after text into no divider', () => {
    const ed = start('<p>abc</p>');
    typeText(ed, '---');
    expect(ed.getHTML()).toBe('<p>abc—-</p>');
  });
});

describe('setHorizontalRule', () => {
  it('inserts a divider of the style and puts the cursor into a new paragraph after it', () => {
    const ed = start('<p>before</p>');
    ed.commands.setHorizontalRule({ dividerStyle: 'dashed' });
    typeText(ed, 'next');
    expect(ed.getHTML()).toBe('<p>before</p><hr data-divider-style="dashed"><p>next</p>');
  });

  it('defaults to solid and replaces a selection', () => {
    const ed = start('<p>keep gone</p>');
    ed.commands.setTextSelection({ from: 6, to: 10 });
    ed.commands.setHorizontalRule();
    expect(ed.getHTML()).toBe('<p>keep </p><hr data-divider-style="solid"><p></p>');
  });
});

describe('keyboard shortcuts', () => {
  const ctrl = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({ key, ctrl: true, ...extra });

  it.each<[string, KeyPress, string]>([
    ['bold', ctrl('b'), '<p><strong>word</strong></p>'],
    ['italic', ctrl('i'), '<p><em>word</em></p>'],
    ['underline', ctrl('u'), '<p><u>word</u></p>'],
    ['strikethrough', ctrl('s', { shift: true }), '<p><s>word</s></p>'],
    ['inline code', ctrl('e'), '<p><code>word</code></p>'],
    ['heading 2', ctrl('2', { alt: true, code: 'Digit2' }), '<h2>word</h2><p></p>'],
    ['heading 6', ctrl('6', { alt: true, code: 'Digit6' }), '<h6>word</h6><p></p>'],
    ['bullet list', ctrl('8', { shift: true, code: 'Digit8' }), '<ul><li><p>word</p></li></ul><p></p>'],
    ['ordered list', ctrl('7', { shift: true, code: 'Digit7' }), '<ol><li><p>word</p></li></ol><p></p>'],
    ['task list', ctrl('9', { shift: true, code: 'Digit9' }), '<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>word</p></div></li></ul><p></p>'],
    ['block quote', ctrl('b', { shift: true }), '<blockquote><p>word</p></blockquote><p></p>'],
    ['code block', ctrl('c', { alt: true, code: 'KeyC' }), '<pre><code>word</code></pre><p></p>'],
  ])('%s', (_name, press, expected) => {
    const ed = start('<p>word</p>');
    ed.commands.selectAll();
    expect(pressKey(ed, press)).toBe(true);
    expect(ed.getHTML()).toBe(expected);
  });

  it('turns a heading back into a paragraph with Mod-Alt-0', () => {
    const ed = start('<h3>word</h3><p>next</p>');
    ed.commands.setTextSelection(2);
    expect(pressKey(ed, ctrl('0', { alt: true, code: 'Digit0' }))).toBe(true);
    expect(ed.getHTML()).toBe('<p>word</p><p>next</p>');
  });

  it.each<[string, KeyPress]>([
    ['Shift-Enter', { key: 'Enter', shift: true }],
    ['Mod-Enter', ctrl('Enter')],
  ])('%s inserts a line break', (_name, press) => {
    const ed = start('<p>ab</p>');
    ed.commands.setTextSelection(2);
    pressKey(ed, press);
    expect(ed.getHTML()).toBe('<p>a<br>b</p>');
  });

  it('undoes and redoes with Mod-z, Shift-Mod-z and Mod-y', () => {
    const ed = start('<p>a</p>');
    typeText(ed, 'b');
    pressKey(ed, ctrl('z'));
    expect(ed.getText()).toBe('a');
    pressKey(ed, ctrl('z', { shift: true }));
    expect(ed.getText()).toBe('ab');
    pressKey(ed, ctrl('z'));
    pressKey(ed, ctrl('y'));
    expect(ed.getText()).toBe('ab');
  });

  it('splits, indents and outdents task items with Enter, Tab and Shift-Tab', () => {
    const ed = start('<ul data-type="taskList"><li data-type="taskItem" data-checked="true">one</li></ul>');
    pressKey(ed, { key: 'Enter' });
    typeText(ed, 'two');
    pressKey(ed, { key: 'Tab' });
    const nested = docJson(ed).content![0].content![0];
    expect(nested.content!.map((n) => n.type)).toEqual(['paragraph', 'taskList']);
    // A split item does not inherit the checked state.
    expect(nested.content![1].content![0].attrs).toEqual({ checked: false });
    pressKey(ed, { key: 'Tab', shift: true });
    expect(docJson(ed).content![0].content!.map((item) => item.content![0].content![0].text)).toEqual(['one', 'two']);
  });

  it('moves through table cells with Tab, adding a row after the last cell', () => {
    const ed = start('<table><tr><th>a</th><th>b</th></tr><tr><td>1</td><td>2</td></tr></table>');
    const cellText = () => ed.state.selection.$from.parent.textContent;
    ed.commands.setTextSelection(4);
    expect(pressKey(ed, { key: 'Tab' })).toBe(true);
    expect(cellText()).toBe('b');
    pressKey(ed, { key: 'Tab', shift: true });
    expect(cellText()).toBe('a');
    pressKey(ed, { key: 'Tab' });
    pressKey(ed, { key: 'Tab' });
    pressKey(ed, { key: 'Tab' });
    expect(cellText()).toBe('2');
    pressKey(ed, { key: 'Tab' });
    expect(docJson(ed).content![0].content).toHaveLength(3);
  });
});
