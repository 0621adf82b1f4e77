import type mermaidModule from 'mermaid';

type Mermaid = typeof mermaidModule;

let loading: Promise<Mermaid> | undefined;

/**
 * Mermaid, fetched and initialised on first use. `strict` keeps diagram sources from adding
 * scripts, click handlers or raw HTML labels to the SVG.
 */
export function loadMermaid(): Promise<Mermaid> {
  loading ??= import('mermaid')
    .then(({ default: mermaid }) => {
      mermaid.initialize({ startOnLoad: false, theme: 'neutral', securityLevel: 'strict' });
      return mermaid;
    })
    .catch((error: unknown) => {
      loading = undefined;
      throw error;
    });
  return loading;
}

let renderCounter = 0;

/** A fresh element id for one render, shared by every diagram view. */
export function nextRenderId(): string {
  renderCounter += 1;
  return `mermaid-render-${renderCounter}`;
}
