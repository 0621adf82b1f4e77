/**
 * turndown rules for the app's editor elements, writing the dialect's canonical spelling.
 *
 * Where a value cannot be spelled in the Markdown form (a wikilink title with `]`, math holding
 * `$`), the element is written as the editor's own HTML, which the reader passes through.
 */
import type TurndownService from 'turndown';
import { escapeHtml, escapeInlineMarkdownText } from './escape';
import { fenceFor } from './markdownEscape';
import { EMPTY_TASK_TEXT } from './dialectSyntax';
import { RAW_HTML_ATTRIBUTE } from './rawHtml';
import { indentLines, isTaskItem, isTightItem, startsWithText } from './turndownBase';

type Rule = TurndownService.Rule;

/** Attribute that carries math and diagram sources past turndown's whitespace collapsing. */
export const SOURCE_ATTRIBUTE = 'data-md-source';
export const SOURCE_ELEMENTS = 'span[data-math-inline], div[data-math-block], div[data-mermaid-block]';

const CALLOUT_TYPES = new Set(['note', 'tip', 'important', 'warning', 'caution']);
const DIVIDER_STYLES = new Set(['dashed', 'dotted', 'thick', 'double']);

function is(node: Node, tag: string, attribute: string): node is HTMLElement {
  return node.nodeName === tag && (node as HTMLElement).hasAttribute(attribute);
}

function sourceOf(node: Node): string {
  const el = node as HTMLElement;
  return el.getAttribute(SOURCE_ATTRIBUTE) ?? el.textContent ?? '';
}

function attribute(value: string): string {
  return escapeHtml(value).replace(/\r?\n/g, '&#10;');
}

const imageWithSize: Rule = {
  filter: (node) => node.nodeName === 'IMG' && !!node.getAttribute('width'),
  replacement(_content, node) {
    const el = node as HTMLElement;
    const src = el.getAttribute('src');
    if (!src) return '';
    const alt = el.getAttribute('alt') ?? '';
    return `<img src="${attribute(src)}" alt="${attribute(alt)}" width="${attribute(el.getAttribute('width') ?? '')}" />`;
  },
};

const underline: Rule = {
  filter: 'u',
  replacement: (content) => (content.trim() ? `<u>${content}</u>` : ''),
};

/** Title inside `<summary>`: what would end it or the line is written as a character reference. */
function summaryText(title: string): string {
  return title
    .replace(/&(?=#?[A-Za-z0-9]+;)/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/\r?\n/g, '&#10;');
}

const toggleBlock: Rule = {
  filter: (node) => is(node, 'DIV', 'data-toggle-block'),
  replacement(content, node) {
    const el = node as HTMLElement;
    const open = el.getAttribute('data-toggle-open') !== 'false';
    const title = summaryText(el.getAttribute('data-toggle-title') ?? 'Toggle');
    const body = content.trim();
    return (
      `\n\n<details data-toggle-block${open ? ' open' : ''}>\n<summary>${title}</summary>\n\n` +
      `${body ? `${body}\n\n` : ''}</details>\n\n`
    );
  },
};

const styledHorizontalRule: Rule = {
  filter: (node) => node.nodeName === 'HR' && !!node.getAttribute('data-divider-style'),
  replacement(_content, node) {
    const style = (node as HTMLElement).getAttribute('data-divider-style') ?? '';
    return DIVIDER_STYLES.has(style) ? `\n\n<!-- divider:${style} -->\n---\n\n` : '\n\n---\n\n';
  },
};

const calloutBlock: Rule = {
  filter: (node) => is(node, 'DIV', 'data-callout'),
  replacement(content, node) {
    const type = ((node as HTMLElement).getAttribute('data-callout-type') ?? '').toLowerCase();
    const marker = `> [!${(CALLOUT_TYPES.has(type) ? type : 'note').toUpperCase()}]`;
    const body = content.trim();
    if (!body) return `\n\n${marker}\n\n`;
    const lines = body.split('\n').map((line) => `> ${line}`);
    return `\n\n${marker}\n${lines.join('\n')}\n\n`;
  },
};

const wikiLink: Rule = {
  filter: (node) => is(node, 'A', 'data-wikilink'),
  replacement(_content, node) {
    const el = node as HTMLElement;
    const title = el.getAttribute('data-wikilink-title') ?? el.textContent ?? '';
    if (!title) return '';
    if (!/[\]\n]/.test(title)) return `[[${title}]]`;
    return `<a data-wikilink data-wikilink-title="${attribute(title)}">${escapeInlineMarkdownText(title)}</a>`;
  },
};

const mermaidBlock: Rule = {
  filter: (node) => is(node, 'DIV', 'data-mermaid-block'),
  replacement(_content, node) {
    const code = sourceOf(node);
    if (!code.trim()) return '';
    const fence = fenceFor(code);
    return `\n\n${fence}mermaid\n${code}\n${fence}\n\n`;
  },
};

const mathBlock: Rule = {
  filter: (node) => is(node, 'DIV', 'data-math-block'),
  replacement(_content, node) {
    const latex = sourceOf(node);
    if (!latex.trim()) return '';
    if (latex.includes('$')) return `\n\n<div data-math-block>${attribute(latex)}</div>\n\n`;
    return `\n\n$$${latex}$$\n\n`;
  },
};

const mathInline: Rule = {
  filter: (node) => is(node, 'SPAN', 'data-math-inline'),
  replacement(_content, node) {
    const latex = sourceOf(node);
    if (!latex) return '';
    if (/[$\n]/.test(latex)) return `<span data-math-inline>${escapeInlineMarkdownText(latex)}</span>`;
    return `$${latex}$`;
  },
};

const tiptapTaskItem: Rule = {
  filter: (node) => isTaskItem(node),
  replacement(content, node) {
    const li = node as HTMLElement;
    const checked = li.getAttribute('data-checked');
    const box = checked === 'true' || checked === '' ? '- [x] ' : '- [ ] ';
    const loose = !isTightItem(li) && /\n$/.test(content);
    // Text must follow the box, or the line reads back as a plain item showing `[ ]`.
    const text = content.trim();
    const body = !text ? EMPTY_TASK_TEXT : startsWithText(li) ? text : `${EMPTY_TASK_TEXT}\n${text}`;
    return box + indentLines(body, 2) + (loose ? '\n' : '') + (li.nextSibling ? '\n' : '');
  },
};

/** Source the editor held without reading it (comments, unknown HTML, link definitions). */
const rawHtml: Rule = {
  filter: (node) => (node.nodeName === 'DIV' || node.nodeName === 'SPAN') && (node as HTMLElement).hasAttribute(RAW_HTML_ATTRIBUTE),
  replacement(_content, node) {
    const source = (node as HTMLElement).getAttribute(RAW_HTML_ATTRIBUTE) ?? '';
    if (node.nodeName === 'SPAN') return source;
    return source.trim() ? `\n\n${source.replace(/^\s*\n/, '').trimEnd()}\n\n` : '';
  },
};

const FOOTNOTE_LABEL = /^[^\]\s]+$/;

const footnoteReference: Rule = {
  filter: (node) => is(node, 'SUP', 'data-footnote-ref'),
  replacement(content, node) {
    const label = (node as HTMLElement).getAttribute('data-footnote-label') ?? '';
    return FOOTNOTE_LABEL.test(label) ? `[^${label}]` : content;
  },
};

const footnoteDefinition: Rule = {
  filter: (node) => is(node, 'DIV', 'data-footnote-definition'),
  replacement(content, node) {
    const label = (node as HTMLElement).getAttribute('data-footnote-label') ?? '';
    const body = content.trim();
    if (!FOOTNOTE_LABEL.test(label)) return `\n\n${body}\n\n`;
    // Later lines are indented so they read back as part of the note.
    return `\n\n[^${label}]: ${body.replace(/\n(?=[^\n])/g, '\n    ')}\n\n`;
  },
};

/** App rules, highest precedence first. */
export const appRules: Array<[string, Rule]> = [
  ['imageWithSize', imageWithSize],
  ['underline', underline],
  ['toggleBlock', toggleBlock],
  ['styledHorizontalRule', styledHorizontalRule],
  ['calloutBlock', calloutBlock],
  ['wikiLink', wikiLink],
  ['mermaidBlock', mermaidBlock],
  ['mathBlock', mathBlock],
  ['mathInline', mathInline],
  ['tiptapTaskItem', tiptapTaskItem],
  ['rawHtml', rawHtml],
  ['footnoteReference', footnoteReference],
  ['footnoteDefinition', footnoteDefinition],
];

/** Blocks kept although they hold no text: their type, title or checkbox is the content. */
export function keptWhenEmpty(node: Node): boolean {
  return (
    isTaskItem(node) ||
    is(node, 'DIV', 'data-callout') ||
    is(node, 'DIV', 'data-toggle-block') ||
    is(node, 'DIV', 'data-footnote-definition') ||
    is(node, 'SUP', 'data-footnote-ref') ||
    (node as HTMLElement).hasAttribute?.(RAW_HTML_ATTRIBUTE)
  );
}
