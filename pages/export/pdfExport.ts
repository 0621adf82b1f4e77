// PDF export with html2pdf.js (html2canvas + jsPDF), loaded on first use.
import { sanitizeHtml } from '../markdown/sanitize';
import { exportBody, type ExportNote } from './exportNote';
import { inlineAttachmentImages, type ReadAttachment } from './inlineImages';
import { pdfColors, pdfStylesheet } from './pdfStyles';
import { measureTextLines, writeTextLayer, type TextLine } from './pdfTextLayer';

const MARGIN_MM = 15;

// The worker chain as used here: `then` runs with the worker as `this`, and returns a worker.
interface Worker {
  set(options: object): Worker;
  from(element: HTMLElement): Worker;
  toContainer(): Worker;
  then(step: (this: Html2PdfWorkerInternals) => void): Worker;
  toPdf(): Worker;
  get(key: 'pdf'): Promise<unknown>;
}

interface Html2PdfWorkerInternals {
  prop: { container: HTMLElement; pageSize: { inner: { width: number; height: number } } };
  opt: { margin: [number, number, number, number] };
}

/** Builds the note's PDF; the temporary container and stylesheet are removed whatever happens. */
export async function buildPdf(note: ExportNote, readAttachment: ReadAttachment | null): Promise<Blob> {
  const { default: html2pdf } = await import('html2pdf.js');
  const style = document.createElement('style');
  style.textContent = pdfStylesheet(pdfColors());
  const holder = document.createElement('div');
  holder.setAttribute('aria-hidden', 'true');
  Object.assign(holder.style, { position: 'fixed', top: '0', left: '0', height: '0', overflow: 'hidden', pointerEvents: 'none' });
  const content = document.createElement('div');
  content.className = 'pdf-content';
  Object.assign(content.style, { width: '700px', padding: '20px', boxSizing: 'border-box' });
  const title = document.createElement('h1');
  title.textContent = note.title;
  const body = document.createElement('div');
  // Note HTML goes through the sanitiser before it enters a live page.
  body.innerHTML = sanitizeHtml(exportBody(note));
  content.append(title, body);
  holder.append(content);
  document.head.append(style);
  document.body.append(holder);
  try {
    await inlineAttachmentImages(body, readAttachment);
    let lines: TextLine[] = [];
    let scale = 1;
    let pageHeight = 1;
    let margin: [number, number] = [MARGIN_MM, MARGIN_MM];
    const worker = (html2pdf() as unknown as Worker)
      .set({
        margin: MARGIN_MM,
        image: { type: 'jpeg', quality: 0.95 },
        html2canvas: { scale: 2, useCORS: true, backgroundColor: '#ffffff' },
        jsPDF: { unit: 'mm', format: 'letter', orientation: 'portrait' },
        pagebreak: { mode: ['avoid-all', 'css', 'legacy'] },
      })
      .from(content)
      .toContainer()
      .then(function measure(this: Html2PdfWorkerInternals) {
        const { container, pageSize } = this.prop;
        scale = pageSize.inner.width / container.getBoundingClientRect().width;
        pageHeight = pageSize.inner.height;
        margin = [this.opt.margin[0], this.opt.margin[1]];
        lines = measureTextLines(container);
      })
      .toPdf();
    const pdf = (await worker.get('pdf')) as Parameters<typeof writeTextLayer>[0] & { output(type: 'blob'): Blob };
    writeTextLayer(pdf, lines, scale, pageHeight, margin);
    return pdf.output('blob');
  } finally {
    holder.remove();
    style.remove();
  }
}
