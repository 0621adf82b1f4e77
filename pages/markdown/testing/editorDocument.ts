/**
 * Test helper: reads editor HTML into the document the editor would hold (block and inline nodes
 * with their attributes), so two HTML forms of one note compare equal. Follows the editor schema's
 * reading rules: bare inline content becomes a paragraph, whitespace collapses, empty paragraphs
 * and table column groups carry nothing, unknown wrappers pass their content through.
 */

export type InlineNode =
  | { text: string; marks: string[] }
  | { hardBreak: true }
  | { image: { src: string; alt: string; title: string; width: string } }
  | { mathInline: string }
  | { wikiLink: string };

export type BlockNode =
  | { paragraph: InlineNode[] }
  | { heading: number; content: InlineNode[] }
  | { blockquote: BlockNode[] }
  | { bulletList: BlockNode[][] }
  | { orderedList: BlockNode[][]; start: number }
  | { taskList: Array<{ checked: boolean; content: BlockNode[] }> }
  | { codeBlock: string; language: string }
  | { divider: string }
  | { table: Array<Array<{ header: boolean; content: BlockNode[] }>> }
  | { mathBlock: string }
  | { mermaid: string }
  | { callout: string; content: BlockNode[] }
  | { toggle: string; open: boolean; content: BlockNode[] };

const BLOCK_TAGS = new Set([
  'P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'UL', 'OL', 'LI', 'PRE', 'HR', 'TABLE', 'DIV',
  'DETAILS', 'SUMMARY', 'SECTION',
]);

function inlineContent(nodes: Iterable<Node>, marks: string[] = [], out: InlineNode[] = []): InlineNode[] {
  for (const node of nodes) {
    if (node.nodeType === 3) {
      out.push({ text: node.nodeValue ?? '', marks });
      continue;
    }
    if (node.nodeType !== 1) continue;
    const el = node as HTMLElement;
    const tag = el.nodeName;
    if (tag === 'BR') out.push({ hardBreak: true });
    else if (tag === 'IMG') {
      const src = el.getAttribute('src') ?? '';
      if (src && !src.startsWith('data:')) {
        out.push({
          image: {
            src,
            alt: el.getAttribute('alt') ?? '',
            title: el.getAttribute('title') ?? '',
            width: el.getAttribute('width') ?? '',
          },
        });
      }
    } else if (tag === 'SPAN' && el.hasAttribute('data-math-inline')) out.push({ mathInline: el.textContent || 'x^2' });
    else if (tag === 'A' && el.hasAttribute('data-wikilink')) {
      out.push({ wikiLink: el.getAttribute('data-wikilink-title') ?? el.textContent ?? '' });
    } else if (tag === 'INPUT') continue;
    else {
      const mark =
        tag === 'STRONG' || tag === 'B' ? 'bold'
        : tag === 'EM' || tag === 'I' ? 'italic'
        : tag === 'DEL' || tag === 'S' || tag === 'STRIKE' ? 'strike'
        : tag === 'CODE' ? 'code'
        : tag === 'U' ? 'underline'
        : tag === 'A' && el.getAttribute('href') ? `link:${el.getAttribute('href')}|${el.getAttribute('title') ?? ''}`
        : null;
      inlineContent(el.childNodes, mark ? [...marks, mark].sort() : marks, out);
    }
  }
  return out;
}

/** Collapses whitespace as the editor does and merges neighbouring text with equal marks. */
function normaliseInline(nodes: InlineNode[]): InlineNode[] {
  const out: InlineNode[] = [];
  for (const node of nodes) {
    if (!('text' in node)) {
      out.push(node);
      continue;
    }
    const text = node.text.replace(/[ \t\r\n]+/g, ' ');
    const last = out.at(-1);
    if (last && 'text' in last && last.marks.join() === node.marks.join()) last.text += text;
    else out.push({ text, marks: node.marks });
  }
  // Trim at the edges of the block and around hard breaks; collapse double spaces across runs.
  for (let i = 0; i < out.length; i++) {
    const node = out[i];
    if (!('text' in node)) continue;
    const prev = out[i - 1];
    if (!prev || 'hardBreak' in prev || ('text' in prev && prev.text.endsWith(' '))) node.text = node.text.replace(/^ /, '');
    const next = out[i + 1];
    if (!next || 'hardBreak' in next) node.text = node.text.replace(/ $/, '');
  }
  return out.filter((node) => !('text' in node) || node.text !== '');
}

function listItems(list: Element): BlockNode[][] {
  return Array.from(list.children)
    .filter((child) => child.nodeName === 'LI')
    .map((li) => blockContent(li.childNodes));
}

function blockContent(nodes: Iterable<Node>): BlockNode[] {
  const blocks: BlockNode[] = [];
  let pending: Node[] = [];
  const flush = (): void => {
    const content = normaliseInline(inlineContent(pending));
    if (content.length) blocks.push({ paragraph: content });
    pending = [];
  };
  for (const node of nodes) {
    const el = node as HTMLElement;
    if (node.nodeType !== 1 || !BLOCK_TAGS.has(el.nodeName)) {
      if (node.nodeType === 3 || node.nodeType === 1) pending.push(node);
      continue;
    }
    flush();
    const block = readBlock(el);
    if (Array.isArray(block)) blocks.push(...block);
    else if (block) blocks.push(block);
  }
  flush();
  return blocks;
}

function readBlock(el: HTMLElement): BlockNode | BlockNode[] | null {
  const tag = el.nodeName;
  if (tag === 'P') {
    const content = normaliseInline(inlineContent(el.childNodes));
    return content.length ? { paragraph: content } : null;
  }
  if (/^H[1-6]$/.test(tag)) return { heading: Number(tag[1]), content: normaliseInline(inlineContent(el.childNodes)) };
  if (tag === 'BLOCKQUOTE') return { blockquote: blockContent(el.childNodes) };
  if (tag === 'UL' && el.getAttribute('data-type') === 'taskList') {
    return {
      taskList: Array.from(el.children).map((li) => ({
        checked: ['true', ''].includes(li.getAttribute('data-checked') ?? 'false'),
        content: blockContent(li.childNodes),
      })),
    };
  }
  if (tag === 'UL') return { bulletList: listItems(el) };
  if (tag === 'OL') return { orderedList: listItems(el), start: Number(el.getAttribute('start') ?? 1) };
  if (tag === 'PRE') {
    const code = el.querySelector('code');
    const language = (code?.getAttribute('class') ?? '').match(/language-(\S+)/)?.[1] ?? '';
    return { codeBlock: (code ?? el).textContent ?? '', language };
  }
  if (tag === 'HR') return { divider: el.getAttribute('data-divider-style') || 'solid' };
  if (tag === 'TABLE') {
    return {
      table: Array.from((el as HTMLTableElement).rows).map((row) =>
        Array.from(row.cells).map((cell) => ({ header: cell.nodeName === 'TH', content: blockContent(cell.childNodes) })),
      ),
    };
  }
  if (tag === 'DIV' && el.hasAttribute('data-math-block')) return { mathBlock: el.textContent || 'x^2' };
  if (tag === 'DIV' && el.hasAttribute('data-mermaid-block')) return { mermaid: el.textContent ?? '' };
  if (tag === 'DIV' && el.hasAttribute('data-callout')) {
    return { callout: el.getAttribute('data-callout-type') || 'note', content: blockContent(el.childNodes) };
  }
  if (tag === 'DIV' && el.hasAttribute('data-toggle-block')) {
    return {
      toggle: el.getAttribute('data-toggle-title') ?? 'Toggle',
      open: el.getAttribute('data-toggle-open') !== 'false',
      content: blockContent(el.childNodes),
    };
  }
  return blockContent(el.childNodes);
}

/** The document the editor would build from `html`. */
export function editorDocument(html: string): BlockNode[] {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  return blockContent(body.childNodes);
}
