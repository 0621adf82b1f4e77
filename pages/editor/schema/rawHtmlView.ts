/** How kept source is drawn: quietly, as what it is, never rendered as HTML. */

export type RawSourceKind = 'comment' | 'html' | 'markdown';

export function rawSourceKind(source: string): RawSourceKind {
  const text = source.trimStart();
  if (text.startsWith('<!--')) return 'comment';
  return text.startsWith('<') ? 'html' : 'markdown';
}

const LABELS: Record<RawSourceKind, string> = {
  comment: 'Comment',
  html: 'HTML',
  markdown: 'Markdown',
};

const INLINE_LIMIT = 48;

export function rawBlockDom(source: string): HTMLElement {
  const kind = rawSourceKind(source);
  const dom = document.createElement('div');
  dom.className = `raw-source raw-source--block raw-source--${kind}`;
  dom.title = `${LABELS[kind]}, kept as written. Edit it in Markdown mode.`;
  const label = document.createElement('span');
  label.className = 'raw-source__label';
  label.textContent = LABELS[kind];
  const text = document.createElement('pre');
  text.className = 'raw-source__text';
  text.textContent = source;
  dom.append(label, text);
  return dom;
}

export function rawInlineDom(source: string): HTMLElement {
  const kind = rawSourceKind(source);
  const dom = document.createElement('span');
  dom.className = `raw-source raw-source--inline raw-source--${kind}`;
  dom.title = source;
  dom.textContent = source.length > INLINE_LIMIT ? `${source.slice(0, INLINE_LIMIT - 1)}…` : source;
  return dom;
}
