// "Copy as formatted text": HTML and plain text together, plain text alone where the platform
// refuses rich clipboard content.

const BLOCKS = new Set([
  'p', 'div', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'li', 'blockquote', 'pre', 'tr', 'table',
  'ul', 'ol', 'hr', 'figure', 'details', 'summary', 'section', 'aside',
]);

/** The text a reader sees: entities decoded, one line per block, the cells of a row apart by tabs. */
export function plainTextOf(html: string): string {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body;
  let out = '';
  const breakLine = () => {
    if (out && !out.endsWith('\n')) out += '\n';
  };
  const visit = (node: Node) => {
    if (node.nodeType === Node.TEXT_NODE) {
      out += node.textContent ?? '';
      return;
    }
    if (node.nodeType !== Node.ELEMENT_NODE) return;
    const tag = (node as Element).tagName.toLowerCase();
    if (tag === 'br') {
      out += '\n';
      return;
    }
    if (tag === 'script' || tag === 'style') return;
    if (tag === 'tr') {
      breakLine();
      const cells = Array.from((node as Element).children, (cell) => plainTextOf(cell.innerHTML).replace(/\s*\n\s*/g, ' '));
      out += `${cells.join('\t')}\n`;
      return;
    }
    const block = BLOCKS.has(tag);
    if (block) breakLine();
    for (const child of Array.from(node.childNodes)) visit(child);
    if (block) breakLine();
  };
  for (const child of Array.from(body.childNodes)) visit(child);
  return out.replace(/[ \t]+\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
}

export interface ClipboardLike {
  write?: (items: ClipboardItem[]) => Promise<void>;
  writeText?: (text: string) => Promise<void>;
}

/**
 * Puts the HTML and its plain text on the clipboard; when the platform refuses that, the plain
 * text alone. Rejects only when both fail.
 */
export async function copyRichText(html: string, clipboard: ClipboardLike | undefined = navigator.clipboard): Promise<'rich' | 'plain'> {
  const plain = plainTextOf(html);
  try {
    if (!clipboard?.write || typeof ClipboardItem === 'undefined') throw new Error('Rich clipboard content is not available');
    await clipboard.write([
      new ClipboardItem({
        'text/html': new Blob([html], { type: 'text/html' }),
        'text/plain': new Blob([plain], { type: 'text/plain' }),
      }),
    ]);
    return 'rich';
  } catch {
    if (!clipboard?.writeText) throw new Error('The clipboard is not available');
    await clipboard.writeText(plain);
    return 'plain';
  }
}
