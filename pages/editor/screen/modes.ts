/** The three tabs of the editor and the mode state each one stands for. */
import type { Editor } from '@tiptap/core';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import type { EditorMode } from '../../state/uiStore';

export type EditorTab = 'rich' | 'markdown' | 'preview';

export const EDITOR_TABS: ReadonlyArray<{ tab: EditorTab; label: string }> = [
  { tab: 'rich', label: 'Rich Text' },
  { tab: 'markdown', label: 'Markdown' },
  { tab: 'preview', label: 'Preview' },
];

export function visibleTab(editorMode: EditorMode, showMarkdownPreview: boolean): EditorTab {
  if (editorMode === 'wysiwyg') return 'rich';
  return showMarkdownPreview ? 'preview' : 'markdown';
}

/** The mode and preview flag a tab sets; Rich Text leaves the preview flag as it is. */
export function modeForTab(tab: EditorTab): { editorMode: EditorMode; showMarkdownPreview?: boolean } {
  if (tab === 'rich') return { editorMode: 'wysiwyg' };
  return { editorMode: 'markdown', showMarkdownPreview: tab === 'preview' };
}

/** Replaces the rich editor's document without an undo step: undo never reaches across a load. */
export function replaceDocument(editor: Editor, html: string): void {
  const chain = editor.chain().setMeta('addToHistory', false);
  if (html.trim()) chain.setContent(html, { emitUpdate: false });
  else chain.clearContent(false);
  chain.run();
}

/** Rich Text to Markdown: the Markdown text of the editor's document. */
export function markdownOfEditor(editor: Editor): string {
  return htmlToMarkdown(editor.getHTML());
}

/** Markdown to Rich Text: the text becomes the editor's document; returns the editor's HTML. */
export function loadMarkdownIntoEditor(editor: Editor, markdown: string): string {
  replaceDocument(editor, markdownToHtml(markdown));
  return editor.getHTML();
}
