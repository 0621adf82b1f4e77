/** What the bars, menus and hosted panels do to the rich editor. */
import type { Editor } from '@tiptap/core';
import { Selection } from '@tiptap/pm/state';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { DEFAULT_TOGGLE_TITLE, type CalloutType, type DividerStyle } from '../schema';
import { normalizeLinkAddress } from './linkAddress';

/**
 * Puts the cursor at the start of the document and focuses the editor at once (TipTap's own
 * focus waits a frame, and keys typed meanwhile would land in the field that had the focus).
 */
export function focusDocumentStart(editor: Editor): void {
  const { state, view } = editor;
  view.dispatch(state.tr.setSelection(Selection.atStart(state.doc)).scrollIntoView());
  view.focus();
}

export function insertTable(editor: Editor): void {
  editor.chain().focus().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run();
}

export function insertMath(editor: Editor): void {
  editor.chain().focus().insertContent({ type: 'mathInline', attrs: { latex: 'x^2' } }).run();
}

export function insertToggle(editor: Editor): void {
  editor
    .chain()
    .focus()
    .insertContent({ type: 'toggleBlock', attrs: { title: DEFAULT_TOGGLE_TITLE, open: true }, content: [{ type: 'paragraph' }] })
    .run();
}

export function insertDivider(editor: Editor, dividerStyle: DividerStyle): void {
  editor.chain().focus().setHorizontalRule({ dividerStyle }).run();
}

export function insertDiagram(editor: Editor, code: string): void {
  editor.chain().focus().insertContent({ type: 'mermaidBlock', attrs: { code } }).run();
}

export function insertCallout(editor: Editor, type: CalloutType): void {
  editor.chain().focus().insertContent({ type: 'callout', attrs: { type }, content: [{ type: 'paragraph' }] }).run();
}

export function wrapInCallout(editor: Editor, type: CalloutType): void {
  editor.chain().focus().wrapIn('callout', { type }).run();
}

/** The address of the link at the cursor, or null. */
export function currentLinkAddress(editor: Editor): string | null {
  const href: unknown = editor.getAttributes('link').href;
  return typeof href === 'string' && editor.isActive('link') ? href : null;
}

/**
 * Sets a link over the link at the cursor or over the selection. With neither, the address is
 * inserted as linked text, so the command always leaves a visible link.
 */
export function applyLink(editor: Editor, input: string): boolean {
  const href = normalizeLinkAddress(input);
  if (!href) return false;
  if (editor.state.selection.empty && !editor.isActive('link')) {
    return editor
      .chain()
      .focus()
      .insertContent({ type: 'text', text: href, marks: [{ type: 'link', attrs: { href } }] })
      .run();
  }
  return editor.chain().focus().extendMarkRange('link').setLink({ href }).run();
}

export function removeLink(editor: Editor): void {
  editor.chain().focus().extendMarkRange('link').unsetLink().run();
}

/** Inserts Markdown at the cursor, converted to editor HTML. */
export function insertMarkdown(editor: Editor, markdown: string): void {
  editor.chain().focus().insertContent(markdownToHtml(markdown)).run();
}

/** Inserts an image, a line break and then Markdown text (a dropped or transcribed page). */
export function insertImageWithText(editor: Editor, src: string, markdown = ''): void {
  const chain = editor
    .chain()
    .focus()
    .insertContent([{ type: 'image', attrs: { src, alt: 'dropped image' } }, { type: 'hardBreak' }]);
  if (markdown) chain.insertContent(markdownToHtml(markdown));
  chain.run();
}
