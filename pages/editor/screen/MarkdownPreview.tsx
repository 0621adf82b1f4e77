import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { loadKatex } from '../schema/katexLoader';
import { loadMermaid, nextRenderId } from '../schema/mermaidLoader';
import { sanitizeHtml } from '../../markdown/sanitize';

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
  const html = sanitizeHtml(markdownToHtml(markdown));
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

/** The Preview pane: the title as a heading and the Markdown rendered, sanitised. */
export const MarkdownPreview = memo(function MarkdownPreview({ title, markdown }: { title: string; markdown: string }) {
  const html = usePreviewHtml(markdown);
  const bodyRef = useRef<HTMLDivElement>(null);
  const body = useMemo(() => ({ __html: html }), [html]);

  useEffect(() => (bodyRef.current ? renderEmbeds(bodyRef.current) : undefined), [html]);

  return (
    <div className="markdown-preview editor-content">
      <h1 className="markdown-preview__title">{title || 'Untitled'}</h1>
      <div ref={bodyRef} dangerouslySetInnerHTML={body} />
    </div>
  );
});
