import { Editor, type JSONContent } from '@tiptap/core';
import { createEditorExtensions, type EditorExtensionOptions } from '../createEditorExtensions';

/** A real editor mounted on a detached-from-layout element of the current document. */
export function createTestEditor(content = '', options: EditorExtensionOptions = {}): Editor {
  const element = document.createElement('div');
  document.body.appendChild(element);
  return new Editor({ element, extensions: createEditorExtensions(options), content });
}

/** The document as plain JSON (TipTap types `getJSON()` too narrowly for walking it). */
export function docJson(editor: Editor): JSONContent {
  return editor.getJSON() as JSONContent;
}

export function destroyTestEditor(editor: Editor): void {
  const element = editor.view.dom.parentElement;
  editor.destroy();
  element?.remove();
}

/**
 * Types text one character at a time the way the browser's text input reaches ProseMirror:
 * input rules see each character first; unhandled characters are inserted.
 */
export function typeText(editor: Editor, text: string): void {
  const { view } = editor;
  for (const char of text) {
    const { from, to } = view.state.selection;
    const handled = view.someProp('handleTextInput', (handler) =>
      handler(view, from, to, char, () => view.state.tr.insertText(char, from, to)),
    );
    if (!handled) view.dispatch(view.state.tr.insertText(char, from, to));
  }
}

export interface KeyPress {
  key: string;
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
  meta?: boolean;
  code?: string;
}

/** Sends one key press through the editor's key handlers; true when one of them took it. */
export function pressKey(editor: Editor, press: KeyPress): boolean {
  const { view } = editor;
  const event = new KeyboardEvent('keydown', {
    key: press.key,
    code: press.code,
    ctrlKey: press.ctrl ?? false,
    shiftKey: press.shift ?? false,
    altKey: press.alt ?? false,
    metaKey: press.meta ?? false,
    bubbles: true,
    cancelable: true,
  });
  return Boolean(view.someProp('handleKeyDown', (handler) => handler(view, event)));
}

// jsdom has no layout: ProseMirror asks ranges for rectangles when it scrolls the selection into view.
if (typeof Range !== 'undefined' && !Range.prototype.getClientRects) {
  const emptyRects = (): DOMRectList => {
    const list: DOMRect[] = [];
    return Object.assign(list, { item: (i: number) => list[i] ?? null }) as unknown as DOMRectList;
  };
  Range.prototype.getClientRects = emptyRects;
  Range.prototype.getBoundingClientRect = () => new DOMRect(0, 0, 0, 0);
}
