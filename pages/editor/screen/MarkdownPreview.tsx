import { memo, useEffect, useMemo, useRef, useState, useSyncExternalStore, type MouseEvent } from 'react';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { revealRawHtml } from '../../markdown/rawHtml';
import { getStorageProvider, isStorageInitialized } from '../../storage/activeStorage';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { headingSlug } from '../schema/headingSlug';
import { loadKatex } from '../schema/katexLoader';
import { diagramThemeKey } from '../schema/diagramTheme';
import { loadMermaid, nextRenderId } from '../schema/mermaidLoader';
import { onThemeChange } from '../../state/themeColors';
import { sanitizeHtml } from '../../markdown/sanitize';
import { previewLinkTarget } from './previewLinks';

const MATH = 'span[data-math-inline], div[data-math-block]';
const DIAGRAM = 'div[data-mermaid-block]';
/** The longest the preview waits for a pause in typing. */
const MAX_DELAY_MS = 300;

/**
 * Draws the formulas (KaTeX) and diagrams (Mermaid) of the sanitised preview, each library
 * fetched only when the note has something for it. A diagram that fails keeps its source.
 */
function renderEmbeds(root: HTMLElement): () => void {
  let cancelled = false;
  const formulas = Array.from(root.querySelectorAll<HTMLElement>(MATH));
  const diagrams = Array.from(root.querySelectorAll<HTMLElement>(DIAGRAM));
  if (formulas.length > 0) {
    loadKatex()
      .then((katex) => {
        if (cancelled) return;
        for (const el of formulas) {
          katex.render(el.textContent ?? '', el, { displayMode: el.matches('div'), throwOnError: false });
        }
      })
      .catch((error: unknown) => console.error('Failed to load math rendering:', error));
  }
  for (const el of diagrams) {
    const id = nextRenderId();
    loadMermaid()
      .then((mermaid) => mermaid.render(id, el.textContent ?? ''))
      .then(
        ({ svg }) => {
          if (cancelled) return;
          // Mermaid's own SVG, made with securityLevel "strict".
          el.innerHTML = svg;
          el.classList.add('is-rendered');
        },
        () => document.getElementById(`d${id}`)?.remove(),
      );
  }
  return () => {
    cancelled = true;
  };
}

function renderHtml(markdown: string): { html: string; cost: number } {
  const start = performance.now();
  const html = sanitizeHtml(revealRawHtml(markdownToHtml(markdown)));
  return { html, cost: performance.now() - start };
}

/**
 * The Markdown as the preview shows it. A short note follows every keystroke at once; a long one,
 * whose rendering takes time, waits for a pause in typing of about twice that time.
 */
function usePreviewHtml(markdown: string): string {
  const [rendered, setRendered] = useState(() => ({ source: markdown, ...renderHtml(markdown) }));
  useEffect(() => {
    if (markdown === rendered.source) return;
    const delay = Math.min(MAX_DELAY_MS, rendered.cost < 4 ? 0 : rendered.cost * 2);
    const timer = setTimeout(() => setRendered({ source: markdown, ...renderHtml(markdown) }), delay);
    return () => clearTimeout(timer);
  }, [markdown, rendered]);
  return rendered.html;
}

function openExternal(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** The note stored at a vault path, if it is in the list. */
function noteIdAt(path: string): string | null {
  if (!isStorageInitialized()) return null;
  const provider = getStorageProvider();
  const wanted = path.toLowerCase();
  const note = useNoteStore.getState().notes.find((meta) => provider.getNoteFilePath(meta.id)?.toLowerCase() === wanted);
  return note?.id ?? null;
}

/** Links act as in the editor and never navigate the app's page. */
function handlePreviewClick(event: MouseEvent<HTMLDivElement>): void {
  const anchor = (event.target as Element).closest?.('a');
  if (!anchor || !event.currentTarget.contains(anchor)) return;
  event.preventDefault();
  if (event.button !== 0) return;
  const activeId = useNoteStore.getState().activeNote?.id ?? null;
  const notePath = activeId && isStorageInitialized() ? getStorageProvider().getNoteFilePath(activeId) : null;
  const target = previewLinkTarget(anchor.getAttribute('href') ?? '', notePath);
  if (target.kind === 'external') openExternal(target.url);
  else if (target.kind === 'anchor') {
    const headings = event.currentTarget.querySelectorAll('h1, h2, h3, h4, h5, h6');
    const heading = Array.from(headings).find((el) => headingSlug(el.textContent ?? '') === target.slug);
    heading?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  } else if (target.kind === 'note') {
    const id = noteIdAt(target.path);
    if (id) void useNoteStore.getState().setActiveNote(id);
    else useToastStore.getState().addToast(`No note at ${target.path}`, 'error');
  }
}

/** The Preview pane: the title as a heading and the Markdown rendered, sanitised. */
export const MarkdownPreview = memo(function MarkdownPreview({ title, markdown }: { title: string; markdown: string }) {
  const html = usePreviewHtml(markdown);
  const bodyRef = useRef<HTMLDivElement>(null);
  const body = useMemo(() => ({ __html: html }), [html]);
  // Diagrams carry the palette's colours: another theme or mode draws the body afresh.
  const themeKey = useSyncExternalStore(onThemeChange, diagramThemeKey);

  useEffect(() => (bodyRef.current ? renderEmbeds(bodyRef.current) : undefined), [html, themeKey]);

  return (
    <div className="markdown-preview editor-content">
      <h1 className="markdown-preview__title">{title || 'Untitled'}</h1>
      <div key={themeKey} ref={bodyRef} dangerouslySetInnerHTML={body} onClick={handlePreviewClick} />
    </div>
  );
});
