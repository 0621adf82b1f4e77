/**
 * The editor's "Export" menu in real Chromium over a real vault: the downloaded PDF read back
 * with pdf.js (its text, and the attachment image drawn), the Word file unzipped, the Markdown's
 * front matter parsed, copying with and without the clipboard permission, a locked note kept
 * back, and the share dialog. Screenshots go to test-artifacts/export/.
 */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { load } from 'js-yaml';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { unzip } from '../../pages/export/testing';
import { startModuleBrowser, type ModuleBrowser } from '../support/browser';
import { noteFile } from './fixtures/editorScreenHarness';

const SHOTS = join(process.cwd(), 'test-artifacts/export');
const TITLE = 'Plan: Q1/Q2 "draft"';

/** A solid-colour PNG, so the test can tell the picture in the PDF is this one. */
function png(width: number, height: number, rgb: [number, number, number]): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf: Buffer) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: width }, () => rgb).flat())]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', deflateSync(pixels)), chunk('IEND', Buffer.alloc(0))]);
}

const FILES: Record<string, string> = {
  'Plan.md': noteFile(
    'n1',
    [
      `# ${TITLE}`,
      '',
      'Intro with **bold** and a [link](https://example.com).',
      '',
      '## Budget',
      '',
      '| Item | Cost |',
      '| --- | --- |',
      '| Paper | 12 |',
      '',
      '![chart](./.scrivlo/attachments/n1/chart.png)',
      '',
      'Tom &amp; Jerry',
    ].join('\n'),
  ).replace("id: n1\n", "id: n1\ntags:\n  - work\n  - 'q\"1'\n"),
  'Secret.md': noteFile('s1', '# Secret\n\nhidden words').replace('id: s1\n', 'id: s1\nlocked: true\n'),
};

let browser: ModuleBrowser;
let page: Page;

async function seed() {
  const image = png(120, 60, [220, 30, 30]).toString('base64');
  await page.goto(`${browser.origin}/tests/support/blank.html`);
  await page.evaluate(
    async ({ files, image }) => {
      localStorage.clear();
      const root = await navigator.storage.getDirectory();
      await root.removeEntry('vault', { recursive: true }).catch(() => undefined);
      const vault = await root.getDirectoryHandle('vault', { create: true });
      const write = async (path: string, data: string | Uint8Array) => {
        const parts = path.split('/');
        let dir = vault;
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const writable = await (await dir.getFileHandle(parts.at(-1)!, { create: true })).createWritable();
        await writable.write(data as FileSystemWriteChunkType);
        await writable.close();
      };
      for (const [path, text] of Object.entries(files)) await write(path, text);
      await write('.scrivlo/attachments/n1/chart.png', Uint8Array.from(atob(image), (c) => c.charCodeAt(0)));
    },
    { files: FILES, image },
  );
}

async function open(note: string, extra = '') {
  await page.goto(`${browser.origin}/tests/browser/fixtures/export-page.html?note=${note}${extra}`);
  await page.waitForFunction(() => {
    const state = (window as unknown as { __exportPage?: { ready?: boolean; error?: string } }).__exportPage;
    if (state?.error) throw new Error(state.error);
    return state?.ready === true;
  }, undefined, { timeout: 90_000 });
  await page.getByRole('button', { name: 'Export' }).waitFor();
}

async function choose(entry: string) {
  await page.getByRole('button', { name: 'Export' }).click();
  await page.getByRole('menuitem', { name: entry }).click();
}

async function download(entry: string): Promise<{ name: string; bytes: Buffer }> {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), choose(entry)]);
  const path = await file.path();
  return { name: file.suggestedFilename(), bytes: readFileSync(path) };
}

const toastText = () => page.locator('.toast').last().textContent();

beforeAll(async () => {
  browser = await startModuleBrowser();
  page = browser.page;
  await seed();
  await open('n1');
});

afterAll(async () => {
  await browser?.close();
});

describe('exporting the open note', () => {
  it('offers the five ways out in the menu', async () => {
    await page.getByRole('button', { name: 'Export' }).click();
    await page.screenshot({ path: join(SHOTS, 'export-menu.png') });
    const entries = await page.getByRole('menuitem').allTextContents();
    expect(entries).toEqual(['Export as .docx', 'Export as .pdf', 'Export as .md', 'Copy as formatted text', 'Share via email']);
    await page.keyboard.press('Escape');
  });

  it('writes a PDF whose text reads back and which draws the attachment image', async () => {
    const { name, bytes } = await download('Export as .pdf');
    expect(name).toBe('Plan- Q1-Q2 -draft-.pdf');
    expect(await toastText()).toContain('Exported as .pdf');
    const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
    const doc = await pdfjs.getDocument({ data: new Uint8Array(bytes), useSystemFonts: false, isEvalSupported: false }).promise;
    let text = '';
    const images: { width: number; height: number }[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      const pdfPage = await doc.getPage(n);
      text += (await pdfPage.getTextContent()).items.map((item) => ('str' in item ? item.str : '')).join(' ') + '\n';
      const ops = await pdfPage.getOperatorList();
      ops.fnArray.forEach((fn, i) => {
        if (fn === pdfjs.OPS.paintImageXObject) images.push({ width: ops.argsArray[i][1], height: ops.argsArray[i][2] });
      });
    }
    // The title once, as its heading; the body's text; the table.
    expect(text.match(/Plan: Q1\/Q2 "draft"/g)).toHaveLength(1);
    for (const words of ['Intro with bold and a link', 'Budget', 'Paper', 'Tom & Jerry']) expect(text).toContain(words);
    // Each page is one picture of the rendered note; the image must be inside it, not missing.
    expect(images.length).toBeGreaterThan(0);
    const red = await pixelsInPdf(bytes, 'red');
    expect(red).toBeGreaterThan(1000);
    await doc.destroy();
  });

  it('writes a Word file with the title, the heading, the table and no image', async () => {
    const { name, bytes } = await download('Export as .docx');
    expect(name).toBe('Plan- Q1-Q2 -draft-.docx');
    const xml = unzip(bytes).get('word/document.xml')!.toString('utf8');
    const text = [...xml.matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((m) => m[1]).join('|');
    expect(text.match(/Plan: Q1\/Q2 &quot;draft&quot;|Plan: Q1\/Q2 "draft"/g)).toHaveLength(1);
    expect(text).toContain('Budget');
    expect(text).toContain('Paper');
    expect(xml).toContain('w:val="Heading2"');
    expect([...unzip(bytes).keys()].some((f) => f.startsWith('word/media/'))).toBe(false);
  });

  it('writes Markdown whose front matter parses back', async () => {
    const { name, bytes } = await download('Export as .md');
    expect(name).toBe('Plan- Q1-Q2 -draft-.md');
    const file = bytes.toString('utf8');
    const [, yaml, rest] = /^---\n([\s\S]*?)\n---\n([\s\S]*)$/.exec(file)!;
    expect(load(yaml)).toMatchObject({ title: TITLE, tags: ['work', 'q"1'] });
    expect(rest.startsWith(`# ${TITLE}\n\nIntro with **bold**`)).toBe(true);
  });
});

/** Renders the pages with pdf.js in the browser and counts strongly red, or dark, pixels. */
async function pixelsInPdf(bytes: Buffer, kind: 'red' | 'dark'): Promise<number> {
  return page.evaluate(
    `(async () => {
      const pdfjs = await import('/node_modules/pdfjs-dist/legacy/build/pdf.mjs');
      pdfjs.GlobalWorkerOptions.workerSrc = '/node_modules/pdfjs-dist/legacy/build/pdf.worker.mjs';
      const data = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
      const doc = await pdfjs.getDocument({ data }).promise;
      const dark = ${JSON.stringify(kind === 'dark')};
      let red = 0;
      for (let n = 1; n <= doc.numPages; n++) {
        const p = await doc.getPage(n);
        const viewport = p.getViewport({ scale: 1 });
        const canvas = document.createElement('canvas');
        canvas.width = viewport.width; canvas.height = viewport.height;
        await p.render({ canvas, canvasContext: canvas.getContext('2d'), viewport }).promise;
        const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let i = 0; i < px.length; i += 4) {
          if (dark ? px[i] + px[i + 1] + px[i + 2] < 240 : px[i] > 180 && px[i + 1] < 80 && px[i + 2] < 80) red++;
        }
      }
      return red;
    })()`,
  ) as Promise<number>;
}

describe('in dark mode', () => {
  it('prints dark text on the white page', async () => {
    await open('n1', '&dark');
    const { bytes } = await download('Export as .pdf');
    expect(await pixelsInPdf(bytes, 'dark')).toBeGreaterThan(2000);
    await open('n1');
  });
});

describe('copying', () => {
  it('copies HTML and readable text with the clipboard permission', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: browser.origin });
    await choose('Copy as formatted text');
    await page.getByText('Copied to clipboard').waitFor();
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      return { html: await (await item.getType('text/html')).text(), plain: await (await item.getType('text/plain')).text() };
    });
    expect(copied.html).toContain('<strong>bold</strong>');
    expect(copied.plain).toContain('Tom & Jerry');
    expect(copied.plain).toMatch(/Intro with bold and a link\.\n+Budget\n+Item\tCost\n+Paper\t12/);
    expect(copied.plain).not.toContain('&amp;');
  });

  it('falls back to plain text when rich content is refused, and says so when nothing can be written', async () => {
    await browser.context.clearPermissions();
    await page.evaluate(() => {
      const w = window as unknown as { __plain: string[] };
      w.__plain = [];
      Object.defineProperty(navigator, 'clipboard', {
        configurable: true,
        value: {
          write: () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')),
          writeText: (text: string) => (w.__plain.push(text), Promise.resolve()),
        },
      });
    });
    await choose('Copy as formatted text');
    await page.getByText('Copied to clipboard').last().waitFor();
    expect(await page.evaluate(() => (window as unknown as { __plain: string[] }).__plain[0])).toContain('Tom & Jerry');
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'clipboard', {
        configurable: true,
        value: { write: () => Promise.reject(new Error('no')), writeText: () => Promise.reject(new Error('no')) },
      });
    });
    await choose('Copy as formatted text');
    await page.getByText('Copy failed').waitFor();
  });
});

describe('a locked note', () => {
  it('asks for the PIN instead of exporting while the vault is locked', async () => {
    await open('s1');
    let downloads = 0;
    page.on('download', () => downloads++);
    await choose('Export as .md');
    await page.waitForTimeout(500);
    expect(downloads).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { __exportPage: { ui: { getState(): { pinModalOpen: boolean } } } }).__exportPage.ui.getState().pinModalOpen)).toBe(true);
  });
});

describe('the share dialog', () => {
  it('opens with the recipient focused and looks right', async () => {
    await open('n1');
    await choose('Share via email');
    const dialog = page.getByRole('dialog', { name: 'Share via email' });
    await dialog.waitFor();
    expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).type)).toBe('email');
    await page.screenshot({ path: join(SHOTS, 'share-dialog.png') });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
  });
});
