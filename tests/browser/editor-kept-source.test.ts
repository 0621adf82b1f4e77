/**
 * Content from other tools in the real editor in Chromium: comments and HTML the editor cannot
 * show are drawn quietly as their source, footnotes as footnotes, and a save gives the file back.
 * Screenshots in test-artifacts/editor/.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { importInPage, startModuleBrowser, type ModuleBrowser } from '../support/browser';

type PageWindow = Window & {
  __mods: {
    mount: typeof import('../../pages/editor/schema/testing/mountTestEditor');
    markdown: typeof import('../../pages/markdown/index');
  };
  __saved?: string;
  __hit?: unknown;
};

const SHOTS = join(process.cwd(), 'test-artifacts', 'editor');

const NOTE = `Meeting notes from the other app.<!-- draft -->

<!-- private: ask Ann before sharing -->

<div align="center">
  <img src="logo.png" width="80" onerror="window.__hit = 1">
</div>

Press <kbd>Ctrl</kbd>+<kbd>K</kbd> to search, as the manual says[^1].

[^1]: The manual, page 12.
    Second edition.

[manual]: https://example.com/manual`;

let browser: ModuleBrowser;
let page: Page;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await startModuleBrowser();
  page = browser.page;
  await importInPage(page, {
    mount: '/pages/editor/schema/testing/mountTestEditor.ts',
    markdown: '/pages/markdown/index.ts',
  });
});

afterAll(async () => {
  await browser?.close();
});

describe('kept source in the editor', () => {
  it('shows comments and HTML quietly, footnotes as footnotes, and saves the file back', async () => {
    await page.setViewportSize({ width: 900, height: 640 });
    await page.evaluate((markdown) => {
      const w = window as unknown as PageWindow;
      const mounted = w.__mods.mount.mountTestEditor(w.__mods.markdown.markdownToHtml(markdown));
      w.__saved = w.__mods.markdown.htmlToMarkdown(mounted.editor.getHTML());
    }, NOTE);
    const shown = await page.$$eval('.ProseMirror .raw-source', (els) => els.map((el) => el.textContent));
    expect(shown).toEqual([
      '<!-- draft -->',
      'Comment<!-- private: ask Ann before sharing -->',
      'HTML<div align="center">\n  <img src="logo.png" width="80" onerror="window.__hit = 1">\n</div>',
      '<kbd>', '</kbd>', '<kbd>', '</kbd>',
      'Markdown[manual]: https://example.com/manual',
    ]);
    expect(await page.$$eval('.ProseMirror sup[data-footnote-ref]', (els) => els.map((el) => el.textContent))).toEqual(['1']);
    expect(await page.$$eval('.ProseMirror img:not(.ProseMirror-separator), .ProseMirror kbd', (els) => els.map((el) => el.outerHTML))).toEqual([]);
    expect(await page.evaluate(() => (window as unknown as PageWindow).__hit)).toBeUndefined();
    expect(await page.evaluate(() => (window as unknown as PageWindow).__saved)).toBe(
      // Normalised as any save does: a hard break written with two spaces, a `+` that starts a
      // text run escaped.
      NOTE.replace('[^1]: The manual, page 12.\n', '[^1]: The manual, page 12.  \n').replace('</kbd>+', '</kbd>\\+'),
    );
    await page.screenshot({ path: join(SHOTS, 'kept-source.png'), fullPage: true });
  });
});
