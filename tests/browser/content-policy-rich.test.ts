/**
 * Rich content under the content policy, in real Chromium over the pages as the desktop host's
 * `--serve` sends them (the policy header and the meta tag): a note with a Mermaid diagram and
 * TeX maths, and its PDF attachment opened in the viewer (pdf.js and its worker from the bundle),
 * all render with no policy violation and no console error. The origin-private file system
 * stands in for the picked folder.
 * Needs the built host with a current bundle: npx vite build && ninja -C build/host
 */
import { existsSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { serveWithHost, type ServedPages } from '../support/servedPages';
import { PREVIEW_PROBE, RENDERED_PROBE, RICH_NOTE_TEXT, RICH_PDF_NAME, RICH_PDF_PATH, onePagePdf, type Rendered } from './richNoteFixture';

const BINARY = resolve(process.env.SCRIVLO_BINARY ?? 'build/host/gtk/scrivlo');
const SHOTS = resolve('test-artifacts', 'screens');

let served: ServedPages | undefined;
let browser: ChromiumSession;
let page: Page;
const problems: string[] = [];

const rendered = () => page.evaluate(`(() => {${RENDERED_PROBE}})()`) as Promise<Rendered>;
const violations = () => page.evaluate(() => (window as unknown as { __violations?: string[] }).__violations ?? []);

beforeAll(async () => {
  if (!existsSync(BINARY)) throw new Error(`Build the host first: ${BINARY}`);
  mkdirSync(SHOTS, { recursive: true });
  served = await serveWithHost(BINARY);
  browser = await launchChromium();
  page = browser.page;
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // Errors and policy reports from the page and from its workers (pdf.js) alike.
  page.on('console', (message) => {
    if (message.type() === 'error' || /Content Security Policy|Refused to/i.test(message.text())) problems.push(`console: ${message.text()}`);
  });
  await page.addInitScript(() => {
    const w = window as unknown as { __violations: string[]; showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> };
    w.__violations = [];
    document.addEventListener('securitypolicyviolation', (event) => w.__violations.push(`${event.violatedDirective} ${event.blockedURI}`));
    w.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
  });
  await page.goto(`${served.origin}/404`);
  await page.evaluate(
    async ({ files }) => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      for (const [path, content] of Object.entries(files)) {
        const parts = path.split('/');
        let dir = root;
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const writable = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
        await writable.write(typeof content === 'string' ? content : new Uint8Array(content));
        await writable.close();
      }
    },
    { files: { 'Rich content.md': RICH_NOTE_TEXT, [RICH_PDF_PATH]: [...onePagePdf('Quarterly report')] } },
  );
  await page.goto(`${served.origin}/editor`);
  await page.getByRole('button', { name: 'Get Started' }).click();
  await page.getByRole('button', { name: /Use a local folder instead/ }).click();
  await page.getByRole('button', { name: 'Open My Notes' }).click();
  await page.locator('[data-screen="main-screen"]').waitFor();
}, 120_000);

afterAll(async () => {
  try {
    await browser?.close();
  } finally {
    served?.stop();
  }
});

describe('rich content under the content policy in Chromium', () => {
  it('the pages come with the policy', async () => {
    const response = await fetch(`${served!.origin}/editor`);
    expect(response.headers.get('content-security-policy')).toMatch(/script-src 'self';/);
    expect(await page.locator('meta[http-equiv="Content-Security-Policy"]').count()).toBe(1);
  });

  it('renders the diagram and the maths of a note', async () => {
    await page.getByRole('list', { name: 'Notes' }).getByRole('button', { name: /^Rich content/ }).click();
    await expect.poll(rendered, { timeout: 20_000 }).toMatchObject({ mermaidSvg: true, mathBlock: true, mathInline: true });
    expect(await rendered()).toMatchObject({ mermaidError: null, mathError: null });
    await page.screenshot({ path: join(SHOTS, 'content-policy-rich-note-chromium.png') });
  });

  it('shows the PDF attachment with pdf.js and its bundled worker', async () => {
    await page.locator('.attachment-card', { hasText: RICH_PDF_NAME }).click();
    await expect.poll(async () => (await rendered()).pdfInk, { timeout: 20_000 }).toBeGreaterThan(200);
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(SHOTS, 'content-policy-rich-chromium.png') });
  });

  it('draws the diagram and the maths in the Preview view too', async () => {
    await page.keyboard.press('Escape');
    await page.locator('.viewer__page').waitFor({ state: 'detached' });
    await page.getByRole('tab', { name: 'Preview', exact: true }).click();
    await expect
      .poll(() => page.evaluate(`(() => {${PREVIEW_PROBE}})()`), { timeout: 20_000 })
      .toEqual({ mermaidSvg: true, mathBlock: true, mathInline: true });
  });

  it('met no policy violation and no console error on the way', async () => {
    expect(await violations()).toEqual([]);
    expect(problems).toEqual([]);
  });
});
