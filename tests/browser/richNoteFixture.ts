/**
 * A note with the content that loads code on demand: a Mermaid diagram, TeX maths (block and
 * inline) and a PDF attachment. Shared by the content-policy checks in Chromium and in the
 * desktop window.
 */
export const RICH_NOTE_ID = '0f3a6c2e-8b1d-4e7a-9c55-2d4e6f8a1b3c';
export const RICH_NOTE_FILE = 'Rich content.md';
export const RICH_PDF_NAME = 'report.pdf';
export const RICH_PDF_PATH = `.scrivlo/attachments/${RICH_NOTE_ID}/${RICH_PDF_NAME}`;

export const RICH_NOTE_TEXT = `---
id: ${RICH_NOTE_ID}
createdAt: 2025-01-10T12:00:00.000Z
updatedAt: 2025-01-10T12:00:00.000Z
---

# Rich content

Energy is $E = mc^2$ here.

$$
\\int_0^1 x^2 \\, dx = \\frac{1}{3}
$$

\`\`\`mermaid
graph TD
  Draft --> Review
  Review --> Published
\`\`\`
`;

/** A one-page PDF with a line of text in a standard font, offsets computed so pdf.js reads it cleanly. */
export function onePagePdf(text: string): Uint8Array {
  const stream = `BT /F1 28 Tf 40 110 Td (${text}) Tj ET`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 240] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) out += `${String(offset).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(out);
}

/**
 * Page-side probe (run in the window): what has rendered so far. `pdfInk` counts dark pixels on
 * the viewer's canvas, so a blank canvas (a worker that never ran) reads 0.
 */
export const RENDERED_PROBE = `
  const canvas = document.querySelector('.viewer__page');
  let pdfInk = 0;
  if (canvas && canvas.width > 0) {
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] < 100 && data[i + 3] > 200) pdfInk++;
  }
  return {
    mermaidSvg: !!document.querySelector('.mermaid-diagram svg g'),
    mermaidError: document.querySelector('.mermaid-error')?.textContent ?? null,
    mathBlock: !!document.querySelector('.math-block .katex-display .katex-html'),
    mathInline: !!document.querySelector('.math-inline .katex .katex-html'),
    mathError: document.querySelector('.math-error')?.textContent ?? null,
    pdfInk,
  };
`;

/** Page-side probe: whether the Preview view drew the diagram and the maths. */
export const PREVIEW_PROBE = `
  const preview = document.querySelector('.markdown-preview');
  return {
    mermaidSvg: !!preview?.querySelector('div[data-mermaid-block] svg g'),
    mathBlock: !!preview?.querySelector('div[data-math-block] .katex-html'),
    mathInline: !!preview?.querySelector('span[data-math-inline] .katex-html'),
  };
`;

export interface Rendered {
  mermaidSvg: boolean;
  mermaidError: string | null;
  mathBlock: boolean;
  mathInline: boolean;
  mathError: string | null;
  pdfInk: number;
}
