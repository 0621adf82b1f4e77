// html2pdf draws each page as one picture. An invisible text layer laid over it keeps the PDF
// searchable and its text selectable.

export interface TextLine {
  text: string;
  /** Pixels, relative to the rendered container. */
  left: number;
  top: number;
  height: number;
}

/** The container's text, one entry per line as laid out, measured word by word. */
export function measureTextLines(container: HTMLElement): TextLine[] {
  const origin = container.getBoundingClientRect();
  const lines: TextLine[] = [];
  const range = document.createRange();
  const walker = document.createTreeWalker(container, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent ?? '';
    for (const word of text.matchAll(/\S+/g)) {
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word[0].length);
      const rect = range.getClientRects()[0];
      if (!rect || rect.width === 0) continue;
      const top = rect.top - origin.top;
      const left = rect.left - origin.left;
      const last = lines[lines.length - 1];
      if (last && Math.abs(last.top - top) < rect.height / 2 && left >= last.left) last.text += ` ${word[0]}`;
      else lines.push({ text: word[0], left, top, height: rect.height });
    }
  }
  return lines;
}

interface PdfLike {
  setPage(n: number): unknown;
  getNumberOfPages?: () => number;
  internal: { getNumberOfPages(): number };
  setFontSize(size: number): unknown;
  text(text: string, x: number, y: number, options: Record<string, unknown>): unknown;
}

/**
 * Writes the lines over the page pictures. `scale` turns container pixels into page units;
 * `pageHeight` is the printable height of a page in those units, `margin` [top, left].
 */
export function writeTextLayer(pdf: PdfLike, lines: TextLine[], scale: number, pageHeight: number, margin: [number, number]): void {
  const pages = pdf.internal.getNumberOfPages();
  for (const line of lines) {
    const top = line.top * scale;
    const page = Math.floor(top / pageHeight) + 1;
    if (page > pages) continue;
    pdf.setPage(page);
    // The standard PDF fonts cover Latin-1 only; other characters would come out as garbage.
    const text = line.text.replace(/[^\u0020-\u00FF]/g, '');
    if (!text.trim()) continue;
    pdf.setFontSize(Math.max(1, line.height * scale * (72 / 25.4) * 0.8));
    pdf.text(text, margin[1] + line.left * scale, margin[0] + (top % pageHeight), { baseline: 'top', renderingMode: 'invisible' });
  }
  pdf.setPage(pages);
}
