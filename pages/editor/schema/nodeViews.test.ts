import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestEditor, destroyTestEditor } from './testing/testEditor';

let editor: Editor | undefined;

function start(html: string): Editor {
  editor = createTestEditor(html);
  return editor;
}

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
});

function $(selector: string): HTMLElement {
  const el = editor!.view.dom.querySelector<HTMLElement>(selector);
  if (!el) throw new Error(`no ${selector}`);
  return el;
}

function key(target: Element, key: string, init: KeyboardEventInit = {}): void {
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
}

function typeInto(field: HTMLInputElement | HTMLTextAreaElement, value: string): void {
  field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

describe('callout view', () => {
  it('shows the type and changes it through the menu, which a press outside closes', () => {
    const ed = start('<div data-callout data-callout-type="tip"><p>Hello</p></div><p>after</p>');
    const button = $('.callout-type-button');
    expect(button.textContent).toBe('Tip');
    button.click();
    const items = [...ed.view.dom.querySelectorAll<HTMLElement>('.callout-menu-item')];
    expect(items.map((item) => item.textContent)).toEqual(['Note', 'Tip', 'Important', 'Warning', 'Caution']);
    expect(items.map((item) => item.getAttribute('aria-checked'))).toEqual(['false', 'true', 'false', 'false', 'false']);
    items[3].click();
    expect(ed.getHTML()).toBe('<div data-callout="" data-callout-type="warning"><p>Hello</p></div><p>after</p>');
    expect($('.callout-type-button').textContent).toBe('Warning');
    expect(ed.view.dom.querySelector('.callout-menu')).toBeNull();

    $('.callout-type-button').click();
    document.body.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    expect(ed.view.dom.querySelector('.callout-menu')).toBeNull();
  });

  it('undoes a type change as one step', () => {
    const ed = start('<div data-callout data-callout-type="note"><p>x</p></div><p>after</p>');
    $('.callout-type-button').click();
    ed.view.dom.querySelectorAll<HTMLElement>('.callout-menu-item')[4].click();
    ed.commands.undo();
    expect(ed.getHTML()).toBe('<div data-callout="" data-callout-type="note"><p>x</p></div><p>after</p>');
  });
});

describe('toggle view', () => {
  it('flips open with the chevron and hides the content while closed', () => {
    const ed = start('<div data-toggle-block data-toggle-title="More"><p>Body</p></div>');
    const content = $('.toggle-content');
    expect(content.hidden).toBe(false);
    $('.toggle-chevron').click();
    expect(ed.getHTML()).toContain('data-toggle-open="false"');
    expect(content.hidden).toBe(true);
    expect(ed.getText()).toContain('Body');
    $('.toggle-chevron').click();
    expect(content.hidden).toBe(false);
  });

  it('writes the title on every keystroke and ends editing on Enter', () => {
    const ed = start('<div data-toggle-block data-toggle-title="Old"><p>Body</p></div>');
    $('.toggle-title').click();
    const field = $('.toggle-title-field') as HTMLInputElement;
    expect(field.value).toBe('Old');
    typeInto(field, 'N');
    expect(ed.getHTML()).toContain('data-toggle-title="N"');
    typeInto(field, 'New <title>');
    expect(ed.getHTML()).toContain('data-toggle-title="New &lt;title&gt;"');
    key(field, 'Enter');
    expect(ed.view.dom.querySelector('.toggle-title-field')).toBeNull();
    expect($('.toggle-title').textContent).toBe('New <title>');
  });
});

describe('math view', () => {
  it('renders with KaTeX, inline and in display mode', async () => {
    start('<p>a <span data-math-inline>\\alpha^2</span></p><div data-math-block>\\frac{a}{b}</div>');
    await expect.poll(() => editor!.view.dom.querySelectorAll('.katex').length).toBe(2);
    expect($('.math-block .katex-display')).toBeTruthy();
    expect($('.math-inline .katex-display, .math-inline .katex').classList.contains('katex-display')).toBe(false);
  });

  it('draws a LaTeX error in place and keeps the source', async () => {
    const ed = start('<p><span data-math-inline>\\frac{</span></p>');
    await expect.poll(() => ed.view.dom.querySelector('.katex-error, .math-error') !== null).toBe(true);
    expect(ed.getHTML()).toBe('<p><span data-math-inline="">\\frac{</span></p>');
  });

  it('edits inline math in a field: Enter commits, Escape cancels, empty removes', () => {
    const ed = start('<p>a <span data-math-inline>x</span> b</p>');
    $('.math-inline').click();
    let field = $('.math-field') as HTMLInputElement;
    expect(field.value).toBe('x');
    typeInto(field, '\\beta');
    key(field, 'Enter');
    expect(ed.getHTML()).toBe('<p>a <span data-math-inline="">\\beta</span> b</p>');

    $('.math-inline').click();
    field = $('.math-field') as HTMLInputElement;
    typeInto(field, 'changed');
    key(field, 'Escape');
    expect(ed.getHTML()).toBe('<p>a <span data-math-inline="">\\beta</span> b</p>');

    $('.math-inline').click();
    field = $('.math-field') as HTMLInputElement;
    typeInto(field, '  ');
    field.blur();
    expect(ed.getHTML()).toBe('<p>a  b</p>');
  });

  it('edits block math in a three-row text area committed by Mod-Enter or by leaving it', () => {
    const ed = start('<div data-math-block>x</div><p>after</p>');
    $('.math-block').click();
    const area = $('.math-field') as HTMLTextAreaElement;
    expect(area.rows).toBe(3);
    typeInto(area, 'a\n+ b');
    key(area, 'Enter');
    expect(ed.view.dom.querySelector('.math-field')).not.toBeNull();
    key(area, 'Enter', { ctrlKey: true });
    expect(ed.getHTML()).toBe('<div data-math-block="">a\n+ b</div><p>after</p>');

    $('.math-block').click();
    typeInto($('.math-field') as HTMLTextAreaElement, 'y');
    ($('.math-field') as HTMLTextAreaElement).blur();
    expect(ed.getHTML()).toBe('<div data-math-block="">y</div><p>after</p>');
  });
});
