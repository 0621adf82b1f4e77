import type katexModule from 'katex';

type Katex = typeof katexModule;

let loading: Promise<Katex> | undefined;

/** KaTeX and its style sheet, fetched on first use so they stay out of the main bundle. */
export function loadKatex(): Promise<Katex> {
  loading ??= Promise.all([import('katex'), import('katex/dist/katex.min.css')])
    .then(([module]) => module.default)
    .catch((error: unknown) => {
      loading = undefined;
      throw error;
    });
  return loading;
}
