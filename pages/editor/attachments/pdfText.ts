import { openPdf } from './pdfjs';

export interface PdfText {
  text: string;
  pageCount: number;
}

/** The text of every page (items joined by spaces), blank pages skipped, pages a blank line apart. */
export async function extractPdfText(bytes: Uint8Array): Promise<PdfText> {
  const pdf = await openPdf(bytes);
  try {
    const pages: string[] = [];
    for (let number = 1; number <= pdf.numPages; number++) {
      const page = await pdf.getPage(number);
      const content = await page.getTextContent();
      const text = content.items.map((item) => ('str' in item ? item.str : '')).join(' ');
      if (text.trim()) pages.push(text);
      page.cleanup();
    }
    return { text: pages.join('\n\n'), pageCount: pdf.numPages };
  } finally {
    void pdf.destroy();
  }
}
