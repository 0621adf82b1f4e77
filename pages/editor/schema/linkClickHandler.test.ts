import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEditorExtensions } from './createEditorExtensions';
import { externalLinkAddress, headingSlug } from './headingSlug';
import { destroyTestEditor } from './testing/testEditor';

let editor: Editor | undefined;

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
  vi.restoreAllMocks();
});

function start(html: string) {
  const openExternal = vi.fn();
  const element = document.createElement('div');
  document.body.appendChild(element);
  editor = new Editor({ element, content: html, extensions: createEditorExtensions({ openExternalLink: openExternal }) });
  return { editor, openExternal };
}

/** A click on an element of the editor, as ProseMirror hands it to the click handlers. */
function click(ed: Editor, target: Element, button = 0): boolean {
  const event = new MouseEvent('click', { button, bubbles: true, cancelable: true });
  Object.defineProperty(event, 'target', { value: target });
  const pos = ed.view.posAtDOM(target, 0);
  return Boolean(ed.view.someProp('handleClick', (handler) => handler(ed.view, pos, event)));
}

describe('link clicks', () => {
  it.each([
    ['example.com/a', 'https://example.com/a'],
    ['https://example.com', 'https://example.com'],
    ['HTTP://EXAMPLE.COM', 'HTTP://EXAMPLE.COM'],
    ['mailto:me@example.com', 'mailto:me@example.com'],
  ])('opens %s as %s', (href, opened) => {
    const { editor: ed, openExternal } = start(`<p><a href="${href}">link</a></p>`);
    const anchor = ed.view.dom.querySelector('a')!;
    expect(click(ed, anchor)).toBe(true);
    expect(openExternal).toHaveBeenCalledWith(opened);
  });

  it('scrolls to the first heading whose slug matches an in-note address', () => {
    const { editor: ed, openExternal } = start(
      '<h2>Intro</h2><h3>Next Steps!</h3><h1>Next steps</h1><p><a href="#next-steps">jump</a></p>',
    );
    const scrolled: Element[] = [];
    // jsdom has no layout and no scrollIntoView.
    Object.defineProperty(HTMLElement.prototype, 'scrollIntoView', {
      configurable: true,
      value(this: Element) {
        scrolled.push(this);
      },
    });
    expect(click(ed, ed.view.dom.querySelector('a')!)).toBe(true);
    expect(scrolled.map((el) => el.outerHTML)).toEqual(['<h3>Next Steps!</h3>']);
    expect(openExternal).not.toHaveBeenCalled();
  });

  it('counts an in-note address without a matching heading as handled', () => {
    const { editor: ed, openExternal } = start('<p><a href="#nowhere">jump</a></p>');
    expect(click(ed, ed.view.dom.querySelector('a')!)).toBe(true);
    expect(openExternal).not.toHaveBeenCalled();
  });

  it('leaves other buttons and clicks outside links to the editor', () => {
    const { editor: ed, openExternal } = start('<p><a href="https://x.test">x</a> text</p>');
    expect(click(ed, ed.view.dom.querySelector('a[href]')!, 1)).toBe(false);
    expect(click(ed, ed.view.dom.querySelector('p')!)).toBe(false);
    expect(openExternal).not.toHaveBeenCalled();
  });
});

describe('headingSlug', () => {
  it.each([
    ['Hello World', 'hello-world'],
    ['  Next   Steps!  ', 'next-steps'],
    ['Café au lait', 'café-au-lait'],
    ['snake_case & co-op', 'snake_case-co-op'],
    ['Q3 2024: Plan?', 'q3-2024-plan'],
  ])('%j → %j', (text, slug) => {
    expect(headingSlug(text)).toBe(slug);
  });

  it.each([
    ['www.example.com', 'https://www.example.com'],
    ['Https://x.test', 'Https://x.test'],
    ['javascript:alert(1)', 'https://javascript:alert(1)'],
  ])('external address of %j', (href, address) => {
    expect(externalLinkAddress(href)).toBe(address);
  });
});
