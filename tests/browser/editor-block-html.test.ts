/**
 * A save's HTML in real Chromium, whose `innerHTML` is the one the app's saves use: the blocks
 * written as strings give, byte for byte, what the DOM route gives, and a whole note gives what
 * the editor's own `getHTML()` gives.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { importInPage, startModuleBrowser, type ModuleBrowser } from '../support/browser';

let browser: ModuleBrowser;

beforeAll(async () => {
  browser = await startModuleBrowser();
  await importInPage(browser.page, {
    testEditor: '/pages/editor/schema/testing/testEditor.ts',
    markdown: '/pages/markdown/markdownToHtml.ts',
    documents: '/pages/editor/screen/testing/richDocuments.ts',
    documentHtml: '/pages/editor/screen/documentHtml.ts',
  });
});

afterAll(async () => {
  await browser?.close();
});

describe('block HTML written as a string, in Chromium', () => {
  it('is the DOM route HTML for every fixture note, and joins up to getHTML', async () => {
    const results = await browser.page.evaluate(() => {
      type Editor = { getHTML(): string; commands: { setContent(html: string): void } };
      const mods = (window as unknown as { __mods: Record<string, Record<string, (...args: never[]) => unknown>> }).__mods;
      const { createTestEditor, destroyTestEditor } = mods.testEditor as unknown as {
        createTestEditor(html: string): Editor;
        destroyTestEditor(editor: Editor): void;
      };
      const { markdownToHtml } = mods.markdown as unknown as { markdownToHtml(markdown: string): string };
      const docs = mods.documents as unknown as {
        RICH_MARKDOWN: Array<[string, string]>;
        RICH_HTML: Array<[string, string]>;
        generatedNote(blocks: number, seed?: number): string;
        compareRoutes(editor: Editor): { mismatches: unknown[]; asString: string[]; byDom: string[] };
      };
      const { createDocumentHtml } = mods.documentHtml as unknown as { createDocumentHtml(): (editor: Editor) => string };
      const cases: Array<[string, string]> = [
        ...docs.RICH_MARKDOWN.map(([name, markdown]): [string, string] => [name, markdownToHtml(markdown)]),
        ...docs.RICH_HTML,
        ['a generated note', markdownToHtml(docs.generatedNote(300))],
      ];
      return cases.map(([name, html]) => {
        const editor = createTestEditor(html);
        try {
          const { mismatches, asString } = docs.compareRoutes(editor);
          const whole = createDocumentHtml()(editor);
          return { name, mismatches, asString: asString.length, sameAsGetHtml: whole === editor.getHTML() };
        } finally {
          destroyTestEditor(editor);
        }
      });
    });
    expect(results.filter((r) => r.mismatches.length || !r.sameAsGetHtml)).toEqual([]);
    // Nearly every note goes by string; one falling back entirely would go unnoticed above.
    expect(results.find((r) => r.name === 'a generated note')!.asString).toBeGreaterThan(250);
  });
});
