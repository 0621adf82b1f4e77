/**
 * Our versions of turndown's base rules: paragraphs and lists (tight when every item is one
 * paragraph, as the editor always wraps item text in a paragraph), line breaks that survive a
 * reload, fenced code kept byte for byte, links, images and strikethrough.
 */
import type TurndownService from 'turndown';
import { childNodesOf, descendants, elementChildren } from './domWalk';
import { escapeMarkdownText, fenceFor, markdownDestination, markdownTitle } from './markdownEscape';

type Rule = TurndownService.Rule;

const BLOCK_TAGS = new Set([
  'ADDRESS', 'ARTICLE', 'ASIDE', 'AUDIO', 'BLOCKQUOTE', 'BODY', 'CANVAS', 'CENTER', 'DD', 'DIR',
  'DIV', 'DL', 'DT', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'FRAMESET', 'H1', 'H2',
  'H3', 'H4', 'H5', 'H6', 'HEADER', 'HGROUP', 'HR', 'HTML', 'ISINDEX', 'LI', 'MAIN', 'MENU', 'NAV',
  'NOFRAMES', 'NOSCRIPT', 'OL', 'OUTPUT', 'P', 'PRE', 'SECTION', 'TABLE', 'TBODY', 'TD', 'TFOOT',
  'TH', 'THEAD', 'TR', 'UL',
]);

export function isBlockElement(node: Node | null): boolean {
  return !!node && BLOCK_TAGS.has(node.nodeName);
}

export function isTaskItem(node: Node | null): node is HTMLElement {
  return node?.nodeName === 'LI' && (node as HTMLElement).getAttribute('data-type') === 'taskItem';
}

/** The element holding an item's blocks: the editor wraps a task item's content in a `div`. */
function itemBody(li: HTMLElement): HTMLElement {
  if (isTaskItem(li)) {
    for (const child of elementChildren(li)) {
      if (child.nodeName === 'DIV' && child.attributes.length === 0) return child as HTMLElement;
    }
  }
  return li;
}

/** The list item whose blocks `el` directly holds, if any. */
function itemOfBody(el: Node | null): HTMLElement | null {
  if (!el) return null;
  if (el.nodeName === 'LI') return el as HTMLElement;
  const parent = el.parentNode;
  if (isTaskItem(parent) && itemBody(parent) === el) return parent;
  return null;
}

function hasText(el: Element | undefined): boolean {
  return !!el && (!!el.textContent?.trim() || el.querySelector('img,input') !== null);
}

/** Elements written although they may hold no text. */
const KEPT_EMPTY = '[data-callout],[data-toggle-block],[data-raw-html],[data-footnote-ref],[data-footnote-definition]';

/** turndown's blank test: no text, no void or table element. Task items are always written. */
function writesNothing(el: Element): boolean {
  if (/^(HR|IMG|TABLE|INPUT)$/.test(el.nodeName) || isTaskItem(el) || el.matches(KEPT_EMPTY)) return false;
  return !el.textContent?.trim() && !el.querySelector(`hr,img,input,table,a,${KEPT_EMPTY}`);
}

/** A nested list that may follow its item's text on the next line without a blank line. */
function interruptsParagraph(list: Element): boolean {
  const first = elementChildren(list).find((item) => !writesNothing(item));
  if (list.nodeName === 'UL') return isTaskItem(first ?? null) || hasText(first);
  const start = list.getAttribute('start');
  return list.nodeName === 'OL' && (start === null || Number(start) === 1) && hasText(first);
}

function hasInlineContent(el: Element): boolean {
  return childNodesOf(el).some((child) =>
    child.nodeType === 3 ? !!child.nodeValue?.trim() : child.nodeType === 1 && !isBlockElement(child) && child.nodeName !== 'LABEL',
  );
}

const tightness = new WeakMap<Element, boolean>();

/** An item written without blank lines: one paragraph (or bare text), then at most one nested list. */
export function isTightItem(li: HTMLElement): boolean {
  let tight = tightness.get(li);
  if (tight === undefined) {
    tight = computeTightness(li);
    tightness.set(li, tight);
  }
  return tight;
}

function computeTightness(li: HTMLElement): boolean {
  const body = itemBody(li);
  const blocks = elementChildren(body).filter((el) => isBlockElement(el) && !writesNothing(el));
  const paragraph = blocks[0]?.nodeName === 'P';
  if (paragraph && hasInlineContent(body)) return false;
  const rest = paragraph ? blocks.slice(1) : blocks;
  if (rest.length === 0) return true;
  return rest.length === 1 && interruptsParagraph(rest[0]);
}

/** Whether an item's first line holds text (else a task box would be followed by a block). */
export function startsWithText(li: HTMLElement): boolean {
  for (const child of childNodesOf(itemBody(li))) {
    if (child.nodeType === 3) {
      if (child.nodeValue?.trim()) return true;
    } else if (child.nodeType === 1 && child.nodeName !== 'LABEL' && !writesNothing(child as Element)) {
      return child.nodeName === 'P' || !isBlockElement(child);
    }
  }
  return false;
}

function inTightItem(el: Node): boolean {
  const li = itemOfBody(el.parentNode);
  return !!li && isTightItem(li);
}

const VOID_OR_KEPT =
  'img,br,hr,input,a,table,iframe,audio,video,[data-math-inline],[data-wikilink],[data-raw-html],[data-footnote-ref]';
const FORMATTING = new Set(['STRONG', 'B', 'EM', 'I', 'U', 'DEL', 'S', 'STRIKE']);
const INLINE_WITH_RULE = new Set([...FORMATTING, 'CODE', 'IMG', 'BR', 'INPUT', 'SCRIPT', 'STYLE']);

/** Inline elements that write more than their content: formatting, links, math, void elements. */
function hasOwnRule(el: Element): boolean {
  if (INLINE_WITH_RULE.has(el.nodeName)) return true;
  if (el.nodeName === 'A') return el.hasAttribute('href') || el.hasAttribute('data-wikilink');
  if (el.nodeName === 'SUP') return el.hasAttribute('data-footnote-ref');
  return el.nodeName === 'SPAN' && (el.hasAttribute('data-math-inline') || el.hasAttribute('data-raw-html'));
}

/**
 * Unwraps inline elements that write nothing of their own (a `sup`, a code span holding only a
 * space), so the text around them is one text node, as it will be when read back after saving,
 * and is escaped the same way both times. Whitespace at the inner edge of a link or emphasis goes
 * outside it; turndown places it on either side when the element holds only an image and spaces.
 */
export function simplifyInlines(root: Element): void {
  const unwrap: Element[] = [];
  const formatting: Element[] = [];
  for (const el of descendants(root)) {
    if (isBlockElement(el)) continue;
    if (!hasOwnRule(el)) {
      unwrap.push(el);
    } else if (FORMATTING.has(el.nodeName) || el.nodeName === 'CODE') {
      if (!el.textContent?.trim() && !el.querySelector(VOID_OR_KEPT)) unwrap.push(el);
      else if (el.nodeName !== 'CODE') formatting.push(el);
    } else if (el.nodeName === 'A') {
      formatting.push(el);
    }
  }
  for (const el of unwrap) el.replaceWith(...childNodesOf(el));
  let moved = false;
  for (const el of formatting.reverse()) {
    while (el.firstChild?.nodeType === 3 && !el.firstChild.nodeValue?.trim()) {
      el.before(el.firstChild);
      moved = true;
    }
    while (el.lastChild?.nodeType === 3 && !el.lastChild.nodeValue?.trim()) {
      el.after(el.lastChild);
      moved = true;
    }
  }
  if (unwrap.length || moved) root.normalize();
}

export function trimNewlines(text: string): string {
  return text.replace(/^\n+/, '').replace(/\n+$/, '');
}

/** Indents every non-empty line after the first. */
export function indentLines(text: string, width: number): string {
  return text.replace(/\n(?=[^\n])/g, '\n' + ' '.repeat(width));
}

function meaningfulSibling(node: Node, direction: 'previousSibling' | 'nextSibling'): Node | null {
  let sibling = node[direction];
  while (sibling && sibling.nodeType === 3 && !sibling.nodeValue?.trim()) sibling = sibling[direction];
  return sibling;
}

/** Whether anything but line breaks stands on `side` of `node` within its block. */
function hasContent(node: Node, side: 'previousSibling' | 'nextSibling', stopAtBreak: boolean): boolean {
  let current: Node | null = node;
  while (current && !isBlockElement(current)) {
    let sibling = meaningfulSibling(current, side);
    while (sibling?.nodeName === 'BR') {
      if (stopAtBreak) return false;
      sibling = meaningfulSibling(sibling, side);
    }
    if (sibling) return !isBlockElement(sibling);
    current = current.parentNode;
  }
  return false;
}

function isSizedImage(node: Node | null): boolean {
  return node?.nodeName === 'IMG' && !!(node as HTMLElement).getAttribute('width');
}

const lineBreak: Rule = {
  filter: 'br',
  replacement(_content, node, options) {
    const br = node as HTMLElement;
    // Breaks at the end of a block show nothing once saved; `\` would be kept as text there.
    if (!hasContent(br, 'nextSibling', false)) return '';
    // Headings and table cells are one line: the break is written as HTML.
    let block = br.parentElement;
    while (block && !isBlockElement(block)) block = block.parentElement;
    if (br.closest('th,td') || /^H[1-6]$/.test(block?.nodeName ?? '')) return '<br>';
    // An empty line inside a paragraph: two trailing spaces would end the paragraph instead.
    if (!hasContent(br, 'previousSibling', true)) return '\\\n';
    // A sized image alone on a block's first line would open an HTML block there.
    const before = meaningfulSibling(br, 'previousSibling');
    if (isSizedImage(before) && !hasContent(before as Node, 'previousSibling', true)) return '<br>';
    return `${options.br}\n`;
  },
};

const heading: Rule = {
  filter: ['h1', 'h2', 'h3', 'h4', 'h5', 'h6'],
  replacement(content, node) {
    // A heading is one line; blocks inside one (raw HTML) follow it.
    const [first, ...rest] = trimNewlines(content).split('\n');
    // A closing run of `#` would be read as the heading's optional closing sequence.
    const text = first.trim().replace(/(^|[ \t])(#+)$/, '$1\\$2');
    const after = trimNewlines(rest.join('\n'));
    return `\n\n${'#'.repeat(Number(node.nodeName.charAt(1)))} ${text}\n\n${after}${after ? '\n\n' : ''}`;
  },
};

const paragraph: Rule = {
  filter: 'p',
  replacement(content, node) {
    // Leading blanks mean nothing to a reader, and four of them would make a code block.
    const text = content.replace(/^[ \t]+/, '');
    return inTightItem(node) ? `\n${text}\n` : `\n\n${text}\n\n`;
  },
};

function isTaskList(list: Element): boolean {
  return list.nodeName === 'UL' && isTaskItem(list.firstElementChild);
}

/** Whether Markdown would read `list` as more items of the list written just before it. */
function continuesPreviousList(list: Element): boolean {
  let prev = list.previousSibling;
  while (prev && (prev.nodeType !== 1 || !hasText(prev as Element))) {
    if (prev.nodeType === 3 && prev.nodeValue?.trim()) return false;
    prev = prev.previousSibling;
  }
  if (!prev || prev.nodeName !== list.nodeName) return false;
  return list.nodeName === 'OL' || isTaskList(prev as Element) === isTaskList(list);
}

const list: Rule = {
  filter: ['ul', 'ol'],
  replacement(content, node) {
    const li = itemOfBody(node.parentNode);
    if (li && isTightItem(li)) return `\n${content}\n`;
    // An empty comment keeps two neighbouring lists apart.
    const separator = continuesPreviousList(node) ? '<!-- -->\n\n' : '';
    return `\n\n${separator}${content}\n\n`;
  },
};

const listItem: Rule = {
  filter: 'li',
  replacement(content, node, options) {
    const li = node as HTMLElement;
    const parent = li.parentNode as HTMLElement | null;
    let prefix = `${options.bulletListMarker}   `;
    if (parent?.nodeName === 'OL') {
      const start = Number.parseInt(parent.getAttribute('start') ?? '', 10);
      let index = 0;
      for (let sibling = li.previousElementSibling; sibling; sibling = sibling.previousElementSibling) index++;
      prefix = `${Number.isFinite(start) ? start + index : index + 1}.  `;
    }
    const loose = !isTightItem(li) && /\n$/.test(content);
    const body = trimNewlines(content).replace(/^[ \t]+/, '') + (loose ? '\n' : '');
    return prefix + indentLines(body, prefix.length) + (li.nextSibling ? '\n' : '');
  },
};

const fencedCodeBlock: Rule = {
  filter: (node) => node.nodeName === 'PRE' && node.firstChild?.nodeName === 'CODE',
  replacement(_content, node) {
    const code = node.firstChild as HTMLElement;
    const language = (code.getAttribute('class') ?? '').match(/language-(\S+)/)?.[1] ?? '';
    const text = code.textContent ?? '';
    const fence = fenceFor(text);
    return `\n\n${fence}${language.replace(/`/g, '')}\n${text}\n${fence}\n\n`;
  },
};

const inlineLink: Rule = {
  filter: (node) => node.nodeName === 'A' && !!node.getAttribute('href'),
  replacement(content, node) {
    const el = node as HTMLElement;
    const href = markdownDestination(el.getAttribute('href') ?? '');
    // Link text cannot span paragraphs (raw HTML can wrap blocks in a link).
    const text = trimNewlines(content).replace(/\n{2,}/g, ' ');
    return `[${text}](${href}${markdownTitle(el.getAttribute('title'))})`;
  },
};

const image: Rule = {
  filter: 'img',
  replacement(_content, node) {
    const el = node as HTMLElement;
    const src = el.getAttribute('src');
    if (!src) return '';
    const alt = escapeMarkdownText((el.getAttribute('alt') ?? '').replace(/\s+/g, ' '));
    return `![${alt}](${markdownDestination(src)}${markdownTitle(el.getAttribute('title'))})`;
  },
};

const strikethrough: Rule = {
  filter: (node) => node.nodeName === 'DEL' || node.nodeName === 'S' || node.nodeName === 'STRIKE',
  replacement: (content) => (content.trim() ? `~~${content}~~` : ''),
};

/** The editor's checkbox in a task item: the task item rule writes the box itself. */
const taskCheckbox: Rule = {
  filter: (node) =>
    node.nodeName === 'INPUT' && (node as HTMLInputElement).type === 'checkbox' && isTaskItem(node.closest('li')),
  replacement: () => '',
};

export const baseRules: Record<string, Rule> = {
  lineBreak,
  heading,
  paragraph,
  list,
  listItem,
  fencedCodeBlock,
  inlineLink,
  image,
  strikethrough,
  taskCheckbox,
};
