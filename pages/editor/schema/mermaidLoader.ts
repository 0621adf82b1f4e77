import type mermaidModule from 'mermaid';
import { diagramThemeConfig, diagramThemeKey } from './diagramTheme';

type Mermaid = typeof mermaidModule;

let loading: Promise<Mermaid> | undefined;

let configuredFor: string | null = null;

/**
 * Mermaid, fetched on first use and set up for the palette on screen (again whenever the theme
 * or mode changed since the last call). `strict` keeps diagram sources from adding scripts,
 * click handlers or raw HTML labels to the SVG.
 */
export function loadMermaid(): Promise<Mermaid> {
  loading ??= import('mermaid')
    .then(({ default: mermaid }) => mermaid)
    .catch((error: unknown) => {
      loading = undefined;
      throw error;
    });
  return loading.then((mermaid) => {
    const key = diagramThemeKey();
    if (configuredFor !== key) {
      mermaid.initialize({ startOnLoad: false, securityLevel: 'strict', ...diagramThemeConfig() });
      configuredFor = key;
    }
    return mermaid;
  });
}

let renderCounter = 0;

/** A fresh element id for one render, shared by every diagram view. */
export function nextRenderId(): string {
  renderCounter += 1;
  return `mermaid-render-${renderCounter}`;
}
