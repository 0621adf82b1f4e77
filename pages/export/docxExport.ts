// Word export. The docx library is loaded on first use so that the editor's first load stays small.
import type { IRunOptions, Paragraph as DocxParagraph } from 'docx';
import { exportBody, stripControlCharacters, type ExportNote } from './exportNote';

type Docx = typeof import('docx');

const text = (node: Node) => stripControlCharacters(node.textContent ?? '');

function runFor(docx: Docx, child: Node) {
  if (child.nodeType !== Node.ELEMENT_NODE) return new docx.TextRun({ text: text(child) });
  const tag = (child as Element).tagName.toLowerCase();
  const options: IRunOptions = {
    text: text(child),
    bold: tag === 'strong' || tag === 'b' || undefined,
    italics: tag === 'em' || tag === 'i' || undefined,
    underline: tag === 'u' ? {} : undefined,
    strike: tag === 's' || tag === 'del' || undefined,
    font: tag === 'code' ? 'Courier New' : undefined,
  };
  return new docx.TextRun(options);
}

const HEADINGS = { h1: 'HEADING_1', h2: 'HEADING_2', h3: 'HEADING_3' } as const;

function walk(docx: Docx, node: Node, out: DocxParagraph[]): void {
  if (node.nodeType === Node.TEXT_NODE) {
    const value = text(node).trim();
    if (value) out.push(new docx.Paragraph({ text: value }));
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as Element;
  const tag = element.tagName.toLowerCase();
  if (tag in HEADINGS) {
    const heading = docx.HeadingLevel[HEADINGS[tag as keyof typeof HEADINGS]];
    out.push(new docx.Paragraph({ heading, children: [new docx.TextRun({ text: text(element), bold: true })] }));
  } else if (tag === 'p') {
    const runs = Array.from(element.childNodes, (child) => runFor(docx, child));
    out.push(new docx.Paragraph({ children: runs.length ? runs : [new docx.TextRun('')] }));
  } else if (tag === 'ul' || tag === 'ol') {
    for (const item of Array.from(element.children)) {
      if (item.tagName.toLowerCase() !== 'li') continue;
      out.push(new docx.Paragraph({ bullet: { level: 0 }, children: [new docx.TextRun(text(item))] }));
    }
  } else if (tag === 'blockquote') {
    out.push(new docx.Paragraph({ indent: { left: 720 }, children: [new docx.TextRun({ text: text(element), italics: true })] }));
  } else if (tag === 'pre') {
    out.push(new docx.Paragraph({ children: [new docx.TextRun({ text: text(element), font: 'Courier New', size: 20 })] }));
  } else {
    for (const child of Array.from(element.childNodes)) walk(docx, child, out);
  }
}

/** The note as a .docx file: the title, then the body's blocks in order. */
export async function buildDocx(note: ExportNote): Promise<Blob> {
  const docx = await import('docx');
  const body = new DOMParser().parseFromString(`<body>${exportBody(note)}</body>`, 'text/html').body;
  const paragraphs: DocxParagraph[] = [
    new docx.Paragraph({ heading: docx.HeadingLevel.TITLE, children: [new docx.TextRun({ text: stripControlCharacters(note.title), bold: true })] }),
  ];
  for (const child of Array.from(body.childNodes)) walk(docx, child, paragraphs);
  const document = new docx.Document({ sections: [{ children: paragraphs }] });
  return docx.Packer.toBlob(document);
}
