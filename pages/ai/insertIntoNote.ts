// Putting AI output and extracted text into the open note, always through the sanitiser.
import { useEditorStore } from '../editor/screen/editorStore';
import { htmlToMarkdown, markdownToHtml, sanitizeHtml } from '../markdown';
import { escapeHtml } from '../markdown/escape';
import { RAW_HTML_ATTRIBUTE } from '../markdown/rawHtml';

/** AI Markdown with anything unsafe removed (scripts, handlers, `javascript:` links). */
export function safeMarkdown(markdown: string): string {
  const doc = new DOMParser().parseFromString(sanitizeHtml(markdownToHtml(markdown)), 'text/html');
  // HTML the editor cannot hold travels as source in an attribute; it goes through the sanitiser too.
  for (const el of doc.querySelectorAll(`[${RAW_HTML_ATTRIBUTE}]`)) {
    const clean = sanitizeHtml(el.getAttribute(RAW_HTML_ATTRIBUTE) ?? '');
    if (clean.trim()) el.setAttribute(RAW_HTML_ATTRIBUTE, clean);
    else el.remove();
  }
  return htmlToMarkdown(doc.body.innerHTML);
}

/** Plain text as Markdown that reads back as the same plain paragraphs: nothing in it is markup. */
export function plainTextMarkdown(text: string): string {
  const paragraphs = text
    .replace(/\r\n?/g, '\n')
    .split(/\n{2,}/)
    .filter((p) => p.trim() !== '')
    .map((p) => `<p>${p.split('\n').map(escapeHtml).join('<br>')}</p>`);
  return htmlToMarkdown(paragraphs.join(''));
}

/** Inserts Markdown at the editor's selection; false when no note is open. */
export function insertIntoNote(markdown: string): boolean {
  const actions = useEditorStore.getState().actions;
  if (!actions) return false;
  actions.insertMarkdown(safeMarkdown(markdown));
  return true;
}

export function insertPlainText(text: string): boolean {
  const actions = useEditorStore.getState().actions;
  if (!actions) return false;
  actions.insertMarkdown(plainTextMarkdown(text));
  return true;
}
