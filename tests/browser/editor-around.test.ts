/**
 * The features around the editor in real Chromium: image compression and PDF text extraction on
 * files made here, then the whole main screen over the origin-private vault folder: slash menu,
 * wikilink pop-up, feature guide (F1), metadata, a synthetic drop of an image and a PDF with the
 * attachment bar, viewers and the files on disk, Meta+D twice in journal mode, and templates.
 * Screenshots (light and dark Paper) go to test-artifacts/around-editor/.
 *
 *   npx vitest run --project browser tests/browser/editor-around.test.ts
 */
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { noteFile, seedVault, startEditorPage, type EditorPage } from './fixtures/editorScreenHarness';
const SHOTS = resolve('test-artifacts', 'around-editor');
const FIXTURE = '/tests/browser/fixtures/around-editor.html';
const NOTE_ID = '11111111-2222-4333-8444-555566667777';
const ALPHA_ID = '22222222-2222-4333-8444-555566667777';

/** A one-page-per-text PDF with correct cross-reference offsets. */
function makePdf(pages: string[]): Uint8Array {
  const objects: string[] = [];
  const kids = pages.map((_, i) => `${4 + i * 2} 0 R`).join(' ');
  objects.push('<< /Type /Catalog /Pages 2 0 R >>');
  objects.push(`<< /Type /Pages /Kids [${kids}] /Count ${pages.length} >>`);
  objects.push('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  pages.forEach((text, i) => {
    const stream = text ? `BT /F1 18 Tf 72 720 Td (${text}) Tj ET` : '';
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${5 + i * 2} 0 R >>`);
    objects.push(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
  });
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(out);
}

interface Attach {
  compressImage: (file: File) => Promise<File>;
  extractPdfText: (bytes: Uint8Array) => Promise<{ text: string; pageCount: number }>;
}

let env: EditorPage;
let page: Page;
let origin = '';
const errors: string[] = [];

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  env = await startEditorPage();
  page = env.page;
  origin = env.browser.origin;
  page.on('pageerror', (error) => errors.push(String(error)));
});

afterAll(async () => {
  await env?.browser.close();
});

describe('image compression and PDF text in Chromium', () => {
  it('shrinks a large PNG to a 1024x512 JPEG, fills transparency white and keeps small files', async () => {
    await page.goto(`${origin}/tests/support/blank.html`);
    await page.evaluate(`Promise.all([import('/pages/editor/attachments/imageCompression.ts'), import('/pages/editor/attachments/pdfText.ts')])
      .then(([images, pdf]) => Object.assign(window, { __attach: { compressImage: images.compressImage, extractPdfText: pdf.extractPdfText } }))`);
    const result = await page.evaluate(async () => {
      const { compressImage } = (window as unknown as { __attach: Attach }).__attach;
      async function png(width: number, height: number, paint: (c: OffscreenCanvasRenderingContext2D) => void) {
        const canvas = new OffscreenCanvas(width, height);
        paint(canvas.getContext('2d')!);
        return canvas.convertToBlob({ type: 'image/png' });
      }
      // Noise keeps the PNG large, so the JPEG is smaller.
      const noisy = await png(2000, 1000, (c) => {
        const data = c.createImageData(2000, 1000);
        for (let i = 0; i < data.data.length; i++) data.data[i] = (i * 7919) % 251;
        c.putImageData(data, 0, 0);
      });
      const big = await compressImage(new File([noisy], 'scan.png', { type: 'image/png' }));
      const bigBitmap = await createImageBitmap(big);

      // Noisy and opaque except a transparent corner, so the JPEG is smaller than the PNG.
      const withCorner = await png(1200, 1200, (c) => {
        const data = c.createImageData(1200, 1200);
        let seed = 12345;
        for (let i = 0; i < data.data.length; i++) {
          seed = (seed * 1103515245 + 12345) >>> 0;
          data.data[i] = i % 4 === 3 ? 255 : seed >>> 24;
        }
        c.putImageData(data, 0, 0);
        c.clearRect(0, 0, 200, 200);
      });
      const transparent = await compressImage(new File([withCorner], 'logo.png', { type: 'image/png' }));
      const canvas = new OffscreenCanvas(1, 1);
      const context = canvas.getContext('2d')!;
      context.drawImage(await createImageBitmap(transparent), 10, 10, 1, 1, 0, 0, 1, 1);
      const corner = Array.from(context.getImageData(0, 0, 1, 1).data);

      const small = new File([await png(40, 40, (c) => c.fillRect(0, 0, 10, 10))], 'small.png', { type: 'image/png' });
      const kept = await compressImage(small);
      return {
        big: { name: big.name, type: big.type, width: bigBitmap.width, height: bigBitmap.height, smaller: big.size < noisy.size },
        transparent: { name: transparent.name, corner },
        smallKept: kept === small,
      };
    });
    expect(result.big).toEqual({ name: 'scan.jpg', type: 'image/jpeg', width: 1024, height: 512, smaller: true });
    expect(result.transparent.name).toBe('logo.jpg');
    // White, not black, where the PNG was transparent (JPEG may shift a channel slightly).
    for (const channel of result.transparent.corner.slice(0, 3)) expect(channel).toBeGreaterThan(245);
    expect(result.smallKept).toBe(true);
  });

  it('extracts the text of every page, skipping blank ones, and reports a broken file', async () => {
    const pdf = Array.from(makePdf(['Hello from page one', '', 'Third page text']));
    const result = await page.evaluate(async (bytes) => {
      const { extractPdfText } = (window as unknown as { __attach: Attach }).__attach;
      const ok = await extractPdfText(new Uint8Array(bytes));
      const broken = await extractPdfText(new TextEncoder().encode('not a pdf')).then(
        () => 'no error',
        (error: Error) => error.message,
      );
      return { ok, broken };
    }, pdf);
    expect(result.ok).toEqual({ text: 'Hello from page one\n\nThird page text', pageCount: 3 });
    expect(result.broken).not.toBe('no error');
  });
});

// ---- The main screen --------------------------------------------------------------------------

const SEED: Record<string, string> = {
  'trip.md': noteFile(NOTE_ID, '# Trip\n\n## Plan\n\nSee [[Alpha]] and [[Nowhere]].\n\n### Packing\n'),
  'alpha.md': noteFile(ALPHA_ID, '# Alpha\n\nBack to [[trip]].\n', '2025-01-09T12:00:00.000Z'),
};

async function openScreen(query = '') {
  await page.goto(`${origin}${FIXTURE}${query}`);
  await page.waitForFunction(
    () => {
      const state = (window as unknown as { __aroundPage?: { ready?: boolean; error?: string } }).__aroundPage;
      if (state?.error) throw new Error(state.error);
      return state?.ready === true;
    },
    undefined,
    { timeout: 90_000 },
  );
}

async function openNote(title: string) {
  await page.locator('.notes-panel .note-entry').filter({ has: page.getByText(title, { exact: true }) }).first().click();
  await expect.poll(() => page.getByRole('textbox', { name: 'Title' }).inputValue(), { timeout: 20_000 }).toBe(title);
}

const body = () => page.getByRole('textbox', { name: 'Note body' });

async function shoot(name: string) {
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

/** Files of the origin-private vault folder under `dir`, as names. */
async function vaultFiles(dir: string): Promise<string[]> {
  return page.evaluate(async (dir) => {
    let handle = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
    try {
      for (const part of dir.split('/')) handle = await handle.getDirectoryHandle(part);
    } catch {
      return [];
    }
    const names: string[] = [];
    for await (const [name] of (handle as unknown as { entries(): AsyncIterable<[string, unknown]> }).entries()) names.push(name);
    return names.sort();
  }, dir);
}

/** Drops files made in the page on the note body, as a drag from the desktop would. */
async function dropFiles(files: { name: string; type: string; bytes: number[] }[], shotName?: string) {
  const target = await body().elementHandle();
  await page.evaluate(
    ({ target, files }) => {
      const transfer = new DataTransfer();
      for (const f of files) transfer.items.add(new File([new Uint8Array(f.bytes)], f.name, { type: f.type }));
      target!.dispatchEvent(new DragEvent('dragenter', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      target!.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      (window as unknown as { __pendingDrop: () => void }).__pendingDrop = () =>
        target!.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    },
    { target, files },
  );
  await expect.poll(() => page.locator('.file-drop-overlay').textContent()).toContain('Drop PDF or image here');
  if (shotName) await shoot(shotName);
  await page.evaluate(() => (window as unknown as { __pendingDrop: () => void }).__pendingDrop());
  await expect.poll(() => page.locator('.file-drop-overlay').count()).toBe(0);
}

async function pngBytes(): Promise<number[]> {
  return page.evaluate(async () => {
    const canvas = new OffscreenCanvas(120, 80);
    const c = canvas.getContext('2d')!;
    const gradient = c.createLinearGradient(0, 0, 120, 80);
    gradient.addColorStop(0, '#e0a96d');
    gradient.addColorStop(1, '#4a7ab0');
    c.fillStyle = gradient;
    c.fillRect(0, 0, 120, 80);
    return Array.from(new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer()));
  });
}

describe('around the editor on the main screen', () => {
  beforeAll(async () => {
    await seedVault(page, origin, SEED);
    await openScreen();
  });

  it('slash menu: "/h" lists twelve commands, Enter applies one, Escape leaves the paragraph empty', async () => {
    await openNote('Trip');
    await body().click();
    await page.keyboard.press('ControlOrMeta+End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('/h');
    const options = page.locator('.slash-menu [role="option"]');
    await expect.poll(() => options.count()).toBe(12);
    expect(await page.locator('.slash-menu__heading').allTextContents()).toEqual(['Text', 'Lists', 'Blocks', 'Embeds', 'Dividers']);
    await shoot('slash-menu-light');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.slash-menu').count()).toBe(0);
    await page.keyboard.type('Subsection');
    expect(await body().locator('h2').allTextContents()).toContain('Subsection');

    await page.keyboard.press('Enter');
    await page.keyboard.type('/tab');
    await expect.poll(() => options.allTextContents()).toEqual(['Table3x3 table with header']);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.slash-menu').count()).toBe(0);
    expect(await body().locator('p').last().textContent()).toBe('');
  });

  it('wikilink pop-up: offers matching notes and inserts a link on Enter', async () => {
    await page.keyboard.type('Go to [[alp');
    await expect.poll(() => page.locator('.wikilink-popup [role="option"]').allTextContents()).toEqual(['Alpha']);
    await shoot('wikilink-popup-light');
    await page.keyboard.press('Enter');
    await expect.poll(() => body().locator('[data-wikilink-title="Alpha"]').count()).toBe(2);
    await page.keyboard.type(' [[New]');
    await expect.poll(() => page.locator('.wikilink-popup').textContent()).toBe('Create “New”');
    await page.keyboard.press('Enter');
    await expect.poll(() => body().locator('[data-wikilink-title="New"]').count()).toBe(1);
  });

  it('references and linked mentions under the body; the outline lists the headings', async () => {
    const refs = page.getByRole('region', { name: 'References' });
    await expect.poll(() => refs.locator('li').allTextContents()).toEqual(['1.Alpha', '2.New(not created)', '3.Nowhere(not created)']);
    const mentions = page.getByRole('region', { name: 'Linked mentions' });
    await expect.poll(() => mentions.locator('li').allTextContents(), { timeout: 10_000 }).toEqual(['Alpha']);
    await page.getByRole('button', { name: 'Outline' }).click();
    const outline = page.locator('.outline-panel');
    await expect.poll(() => outline.locator('li').allTextContents()).toEqual(['Plan', 'Packing', 'Subsection']);
    await page.evaluate(() => document.querySelector('.editor-below')?.scrollIntoView());
    await shoot('links-outline-light');
    await page.getByRole('button', { name: 'Close outline' }).click();
  });

  it('metadata: tags typed with commas, a font choice, and a cover address', async () => {
    await page.getByRole('button', { name: 'Note metadata' }).click();
    const field = page.getByRole('textbox', { name: 'Add tag' });
    await field.click();
    await page.keyboard.type('work, home,');
    expect(await page.locator('.tag-chip').allTextContents()).toEqual(['work×', 'home×']);
    expect(await field.inputValue()).toBe('');
    await page.getByRole('radio', { name: 'Serif' }).click();
    await page.getByRole('button', { name: '+ Add cover image' }).click();
    await page.getByRole('textbox', { name: 'Image URL' }).fill('data:image/svg+xml,%3Csvg xmlns="http://www.w3.org/2000/svg" width="10" height="10"%3E%3Crect width="10" height="10" fill="%2394a3b8"/%3E%3C/svg%3E');
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    await expect.poll(() => page.locator('.cover__image img').count()).toBe(1);
    await page.evaluate(() => document.querySelector('.editor-scroll')?.scrollTo(0, 0));
    await shoot('metadata-cover-light');
    await expect.poll(() => page.evaluate(async () => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
      return (await (await dir.getFileHandle('trip.md')).getFile()).text();
    }), { timeout: 10_000 }).toMatch(/tags:\n\s+- work\n\s+- home[\s\S]*fontFamily: serif/);
  });

  it('F1 opens the feature guide; its search finds the callouts and the blockquote', async () => {
    await page.locator('.sidebar').click({ position: { x: 5, y: 300 } });
    await page.keyboard.press('F1');
    const guide = page.getByRole('dialog', { name: 'Feature Guide' });
    await expect.poll(() => guide.count()).toBe(1);
    expect(await guide.locator('.feature-guide__category').first().textContent()).toBe('All(72)');
    await shoot('feature-guide-light');
    await page.keyboard.type('callout');
    await expect.poll(() => guide.locator('.guide-card').count()).toBe(6);
    expect(await guide.locator('.feature-guide__footer').textContent()).toContain('6 features');
    await page.keyboard.press('F1');
    await expect.poll(() => guide.count()).toBe(0);
  });

  it('a dropped image and PDF become attachments on disk, in the bar, in the body and in the viewers', async () => {
    await openNote('Trip');
    await body().click();
    await page.keyboard.press('ControlOrMeta+End');
    const png = await pngBytes();
    const pdf = Array.from(makePdf(['Dropped PDF text']));
    await dropFiles(
      [
        { name: 'beach photo.png', type: 'image/png', bytes: png },
        { name: 'ticket.pdf', type: 'application/pdf', bytes: pdf },
        { name: 'notes.zip', type: 'application/zip', bytes: [1, 2, 3] },
      ],
      'file-drop-overlay-light',
    );
    const bar = page.getByRole('region', { name: 'Attachments' });
    await expect.poll(() => bar.locator('.attachment-bar__header').textContent(), { timeout: 20_000 }).toBe('Attachments (2)›');
    expect(await vaultFiles(`.scrivlo/attachments/${NOTE_ID}`)).toEqual(['beach photo.png', 'ticket.pdf']);
    const editorHtml = () =>
      page.evaluate(() => (window as unknown as { __aroundPage: { stores: { editor: { getState(): { editor: { getHTML(): string } } } } } }).__aroundPage.stores.editor.getState().editor.getHTML());
    await expect.poll(editorHtml).toContain(`src=".scrivlo/attachments/${NOTE_ID}/beach photo.png" alt="beach photo.png"`);
    await page.evaluate(() => document.querySelector('.editor-scroll')?.scrollTo(0, 0));
    await shoot('attachment-bar-light');

    await bar.locator('.attachment-card--file').click();
    const viewer = page.getByRole('dialog', { name: 'ticket.pdf' });
    await expect.poll(() => viewer.locator('.viewer__pages').textContent(), { timeout: 20_000 }).toBe('1 / 1');
    await viewer.getByRole('button', { name: 'Zoom in' }).click();
    expect(await viewer.locator('.viewer__zoom').textContent()).toBe('175%');
    await shoot('viewer-pdf-light');
    await page.keyboard.press('Escape');
    await expect.poll(() => viewer.count()).toBe(0);

    await bar.locator('.attachment-card--image').click();
    const imageViewer = page.getByRole('dialog', { name: 'beach photo.png' });
    await expect.poll(() => imageViewer.locator('img').count()).toBe(1);
    await page.keyboard.press('-');
    expect(await imageViewer.locator('.viewer__zoom').textContent()).toBe('75%');
    await shoot('viewer-image-light');
    await page.keyboard.press('Escape');

    // The same image again is stored beside the first, never over it.
    await dropFiles([{ name: 'beach photo.png', type: 'image/png', bytes: png }]);
    await expect.poll(() => vaultFiles(`.scrivlo/attachments/${NOTE_ID}`), { timeout: 20_000 }).toEqual(['beach photo-2.png', 'beach photo.png', 'ticket.pdf']);
    // The body keeps the file name with a space readable after a save and a reload.
    await expect.poll(() => page.evaluate(async () => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
      return (await (await dir.getFileHandle('trip.md')).getFile()).text();
    }), { timeout: 10_000 }).toContain(`(<./.scrivlo/attachments/${NOTE_ID}/beach photo.png>)`);
  });

  it('Meta+D twice in journal mode: setup, then two headings with the newer on top', async () => {
    await page.locator('.sidebar').click({ position: { x: 5, y: 300 } });
    await page.keyboard.press('Meta+d');
    const setup = page.getByRole('dialog', { name: 'Daily Notes Setup' });
    await expect.poll(() => setup.count()).toBe(1);
    await shoot('daily-setup-light');
    await setup.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => page.getByRole('textbox', { name: 'Title' }).inputValue(), { timeout: 20_000 }).toBe('Journal');
    await expect.poll(() => body().locator('h2').count()).toBe(1);
    await page.keyboard.type('First thought');
    await page.waitForTimeout(1200);
    await page.locator('.sidebar').click({ position: { x: 5, y: 300 } });
    await page.keyboard.press('Meta+d');
    await expect.poll(() => body().locator('h2').count()).toBe(2);
    const headings = await body().locator('h2').allTextContents();
    for (const heading of headings) expect(heading).toMatch(/^[A-Z][a-z]+ \d{1,2}, \d{4} — \d{1,2}:\d{2} [AP]M$/);
    expect(await body().locator('> *').first().evaluate((el) => el.tagName)).toBe('H2');
    expect(await vaultFiles('Daily Notes')).toEqual(['journal.md']);
  });

  it('saves a note as a template and creates a note from it in the picker', async () => {
    const alpha = page.locator('.notes-panel .note-entry').filter({ has: page.getByText('Alpha', { exact: true }) });
    await alpha.first().click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Save as template' }).click();
    await expect.poll(() => page.locator('.toast').allTextContents()).toContain('Saved as template');
    expect(await vaultFiles('_templates')).toEqual(['alpha.md']);
    await page.getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitem', { name: 'From template...' }).click();
    const picker = page.getByRole('dialog', { name: 'New Note' });
    await expect.poll(() => picker.locator('.template-card__title').allTextContents()).toEqual(['Blank Note', 'Alpha']);
    await shoot('template-picker-light');
    await picker.locator('.template-card').filter({ hasText: 'Alpha' }).click();
    await expect.poll(() => alpha.count()).toBe(2);
    expect(errors).toEqual([]);
  });

  it('the new screens in the dark Paper palette', async () => {
    await openScreen('?dark');
    await openNote('Trip');
    await page.getByRole('button', { name: 'Note metadata' }).click();
    await shoot('metadata-attachments-dark');
    await body().click();
    await page.keyboard.press('ControlOrMeta+End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('/');
    await expect.poll(() => page.locator('.slash-menu [role="option"]').count()).toBe(22);
    await shoot('slash-menu-dark');
    await page.keyboard.press('Escape');
    await page.keyboard.type('[[');
    await shoot('wikilink-popup-dark');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Outline' }).click();
    await shoot('outline-dark');
    await page.getByRole('button', { name: 'Feature guide (F1)' }).click();
    await shoot('feature-guide-dark');
    await page.keyboard.press('Escape');
    await page.locator('.attachment-card--file').click();
    await expect.poll(() => page.locator('.viewer__pages').textContent(), { timeout: 20_000 }).toBe('1 / 1');
    await shoot('viewer-pdf-dark');
    await page.keyboard.press('Escape');
    // One PDF alone: its text is read out for the note as well.
    await dropFiles([{ name: 'ticket.pdf', type: 'application/pdf', bytes: Array.from(makePdf(['Dropped PDF text'])) }]);
    const pdfText = page.getByRole('dialog', { name: 'PDF Content' });
    await expect.poll(() => pdfText.locator('.pdf-enhance__text').textContent(), { timeout: 20_000 }).toBe('Dropped PDF text');
    await shoot('pdf-text-dark');
    await pdfText.getByRole('button', { name: 'Insert Raw Text' }).click();
    await expect.poll(() => body().textContent()).toContain('Dropped PDF text');
    await page.getByRole('button', { name: 'More options' }).click();
    await page.getByRole('menuitem', { name: 'From template...' }).click();
    await shoot('template-picker-dark');
    await page.keyboard.press('Escape');
    await page.evaluate(() => (window as unknown as { __aroundPage: { stores: { settings: { getState(): { setDailyNotesFolderPath(p: null): void } } } } }).__aroundPage.stores.settings.getState().setDailyNotesFolderPath(null));
    await page.locator('.sidebar').click({ position: { x: 5, y: 300 } });
    await page.keyboard.press('Meta+d');
    await shoot('daily-setup-dark');
    expect(errors).toEqual([]);
  });
});
