/**
 * The app's node views in real Chromium: KaTeX and Mermaid loaded on demand and rendered,
 * attachment images with their resize frame, wikilinks with the preview card, and screenshots
 * of a document holding every block kind (test-artifacts/editor/).
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { importInPage, startModuleBrowser, type ModuleBrowser } from '../support/browser';

type Mounted = import('../../pages/editor/schema/testing/mountTestEditor').MountedEditor;
type PageWindow = Window & {
  __mods: {
    mount: typeof import('../../pages/editor/schema/testing/mountTestEditor');
    markdown: typeof import('../../pages/markdown/markdownToHtml');
  };
  __ed?: Mounted;
  __calls: { opened: string[]; created: string[]; reads: string[] };
  __pwned?: unknown;
};

const SHOTS = join(process.cwd(), 'test-artifacts', 'editor');

let browser: ModuleBrowser;
let page: Page;

/** Mounts a fresh editor; notes and attachments are served by small in-page stand-ins. */
async function mount(content: string): Promise<void> {
  await page.evaluate(async (content) => {
    const w = window as unknown as PageWindow;
    w.__ed?.destroy();
    w.__calls = { opened: [], created: [], reads: [] };
    const canvas = document.createElement('canvas');
    canvas.width = 200;
    canvas.height = 100;
    const ctx = canvas.getContext('2d')!;
    ctx.fillStyle = '#5b8def';
    ctx.fillRect(0, 0, 200, 100);
    ctx.fillStyle = '#f4f3ee';
    ctx.fillRect(20, 20, 60, 60);
    const png = new Uint8Array(await (await new Promise<Blob>((r) => canvas.toBlob((b) => r(b!), 'image/png'))).arrayBuffer());
    const notes = [
      {
        id: 'n-alpha',
        title: 'Alpha',
        folderPath: 'work/projects',
        tags: ['plan', 'q3', 'team', 'extra'],
        updatedAt: new Date(Date.now() - 3 * 3600_000).toISOString(),
        preview: 'The alpha plan covers the first three milestones of the launch.',
      },
    ];
    w.__ed = w.__mods.mount.mountTestEditor(content, {
      readAttachment: async (noteId, fileName) => {
        w.__calls.reads.push(`${noteId}/${fileName}`);
        if (fileName === 'missing.png') throw new Error('not found');
        return png;
      },
      notes: {
        getNotes: () => notes,
        openNote: (note) => w.__calls.opened.push(note.id),
        createNote: (title) => {
          w.__calls.created.push(title);
        },
      },
    });
  }, content);
}

/** True when the page has fetched the named package (not our own loader modules). */
async function fetchedPackage(name: string): Promise<boolean> {
  const names = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
  const pattern = new RegExp(`/node_modules/(?:\\.vite/deps/)?${name}[./_]`);
  return names.some((entry) => pattern.test(entry));
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await startModuleBrowser();
  page = browser.page;
  await importInPage(page, {
    mount: '/pages/editor/schema/testing/mountTestEditor.ts',
    markdown: '/pages/markdown/markdownToHtml.ts',
  });
});

afterAll(async () => {
  await browser?.close();
});

afterEach(async () => {
  await page.evaluate(() => document.documentElement.removeAttribute('data-mode'));
});

describe('math', () => {
  it('loads KaTeX only when a formula appears and renders both modes', async () => {
    await mount('<p>No formulas yet.</p>');
    expect(await fetchedPackage('katex')).toBe(false);
    await page.evaluate(() =>
      (window as unknown as PageWindow).__ed!.editor.commands.insertContent(
        '<p>Euler: <span data-math-inline>e^{i\\pi} + 1 = 0</span></p><div data-math-block>\\int_0^1 x^2\\,dx = \\frac{1}{3}</div>',
      ),
    );
    await page.waitForSelector('.math-inline .katex');
    await page.waitForSelector('.math-block .katex-display');
    expect(await fetchedPackage('katex')).toBe(true);
    // KaTeX's own style sheet arrived with it.
    const font = await page.$eval('.math-block .katex', (el) => getComputedStyle(el).fontFamily);
    expect(font).toContain('KaTeX_Main');
  });

  it('draws errors in place and refuses untrusted commands', async () => {
    await mount('<p><span data-math-inline>\\frac{1</span> and <span data-math-inline>\\href{javascript:alert(1)}{x}</span></p>');
    await page.waitForSelector('.math-inline .katex-error, .math-inline .math-error');
    await page.waitForFunction(() => document.querySelectorAll('.math-inline .math-render').length === 2 &&
      [...document.querySelectorAll('.math-inline .math-render')].every((el) => el.querySelector('.katex, .katex-error')));
    expect(await page.$$eval('a[href^="javascript"]', (els) => els.length)).toBe(0);
  });

  it('edits a formula by clicking it', async () => {
    await mount('<p>Value <span data-math-inline>x</span> here</p>');
    await page.click('.math-inline');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('\\sqrt{2}');
    await page.keyboard.press('Enter');
    await page.keyboard.type('!');
    const html = await page.evaluate(() => (window as unknown as PageWindow).__ed!.editor.getHTML());
    expect(html).toBe('<p>Value <span data-math-inline="">\\sqrt{2}</span>! here</p>');
    await page.waitForSelector('.math-inline .katex .sqrt');
  });
});

describe('diagrams', () => {
  it('renders a diagram to SVG and a broken one as the error box', async () => {
    expect(await fetchedPackage('mermaid')).toBe(false);
    await mount(
      '<div data-mermaid-block>graph LR\n  A[Start] --&gt; B{Ok?}\n  B --&gt; C[Done]</div>' +
        '<div data-mermaid-block>graph TD\n  A --&gt;</div><p></p>',
    );
    await page.waitForSelector('.mermaid-block:nth-child(1) .mermaid-diagram svg', { timeout: 60_000 });
    await page.waitForSelector('.mermaid-block:nth-child(2) .mermaid-error', { timeout: 60_000 });
    expect(await fetchedPackage('mermaid')).toBe(true);
    expect(await page.textContent('.mermaid-block:nth-child(1) svg')).toContain('Start');
    expect(await page.textContent('.mermaid-error-title')).toBe('Mermaid syntax error');
    expect((await page.textContent('.mermaid-error-message'))!.length).toBeGreaterThan(0);
    // Mermaid's leftovers of the failed render are gone.
    expect(await page.$$eval('body > [id^="dmermaid-render-"]', (els) => els.length)).toBe(0);
  });

  it('renders labels without running markup from the source', async () => {
    await mount('<div data-mermaid-block>graph TD\n  A["&lt;img src=x onerror=window.__pwned=1&gt;"] --&gt; B</div><p></p>');
    await page.waitForSelector('.mermaid-diagram svg', { timeout: 60_000 });
    await page.waitForTimeout(200);
    expect(await page.evaluate(() => (window as unknown as PageWindow).__pwned)).toBeUndefined();
    expect(await page.$$eval('.mermaid-diagram img[onerror]', (els) => els.length)).toBe(0);
  });

  it('saves an edited source with Control-Enter and re-renders', async () => {
    await mount('<div data-mermaid-block>graph LR\n  A --&gt; B</div><p></p>');
    await page.waitForSelector('.mermaid-diagram svg', { timeout: 60_000 });
    await page.click('.mermaid-diagram');
    await page.fill('.mermaid-source', 'graph LR\n  X --> Y');
    await page.keyboard.press('Control+Enter');
    await page.waitForFunction(() => document.querySelector('.mermaid-diagram svg')?.textContent?.includes('X'));
    const html = await page.evaluate(() => (window as unknown as PageWindow).__ed!.editor.getHTML());
    expect(html).toContain('<div data-mermaid-block="">graph LR\n  X --&gt; Y</div>');
  });
});

describe('images', () => {
  it('shows an attachment from an object URL and resizes it keeping the aspect ratio', async () => {
    await mount('<p>Pic <img src=".scrivlo/attachments/n1/pic.png" alt="pic"> <img src=".scrivlo/attachments/n1/missing.png" alt="gone"></p>');
    await page.waitForFunction(() => {
      const img = document.querySelector<HTMLImageElement>('img[alt="pic"]');
      return img?.src.startsWith('blob:') && img.complete && img.naturalWidth === 200;
    });
    expect(await page.$eval('img[alt="pic"]', (img) => (img.closest('.image-frame') as HTMLElement).style.visibility)).toBe('');
    // A failed read leaves the image empty and hidden.
    expect(await page.$eval('img[alt="gone"]', (img) => img.hasAttribute('src'))).toBe(false);

    const box = (await page.$('img[alt="pic"]'))!;
    await box.hover();
    const handle = (await (await page.$('img[alt="pic"] ~ [data-resize-handle="bottom-right"]'))!.boundingBox())!;
    await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await page.mouse.down();
    await page.mouse.move(handle.x + 100, handle.y + 30, { steps: 5 });
    await page.mouse.up();
    const attrs = await page.evaluate(() => {
      let found: Record<string, unknown> = {};
      (window as unknown as PageWindow).__ed!.editor.state.doc.descendants((node) => {
        if (node.type.name === 'image' && node.attrs.alt === 'pic') found = node.attrs;
      });
      return found;
    });
    expect(attrs.width).toBeGreaterThan(250);
    expect(Math.abs((attrs.width as number) / (attrs.height as number) - 2)).toBeLessThan(0.05);
    expect(attrs.src).toBe('.scrivlo/attachments/n1/pic.png');
  });
});

describe('wikilinks', () => {
  it('previews a resolved note on hover, opens it on click and creates a missing one', async () => {
    await mount('<p>See <a data-wikilink data-wikilink-title="alpha">alpha</a> and <a data-wikilink data-wikilink-title="Zed">Zed</a>.</p>');
    const link = (await page.$('a.wikilink:not(.is-missing)'))!;
    await link.hover();
    const card = await page.waitForSelector('.wikilink-preview', { timeout: 2000 });
    expect(await card.textContent()).toContain('Alpha');
    expect(await card.textContent()).toContain('projects');
    expect(await card.textContent()).toContain('3h ago');
    expect(await page.$$eval('.wikilink-preview-tag', (els) => els.map((el) => el.textContent))).toEqual(['#plan', '#q3', '#team']);
    const linkBox = (await link.boundingBox())!;
    const cardBox = (await card.boundingBox())!;
    expect(cardBox.y).toBeCloseTo(linkBox.y + linkBox.height + 4, 0);
    expect(cardBox.width).toBeLessThanOrEqual(320);
    await page.screenshot({ path: join(SHOTS, 'wikilink-preview.png') });

    await link.click();
    await page.click('a.wikilink.is-missing');
    expect(await page.evaluate(() => (window as unknown as PageWindow).__calls)).toMatchObject({
      opened: ['n-alpha'],
      created: ['Zed'],
    });
    await page.mouse.move(5, 5);
    expect(await page.$('.wikilink-preview')).toBeNull();
  });
});

const EVERY_BLOCK = `## Every block kind

A paragraph with **bold**, *italic*, <u>underline</u>, ~~strike~~, \`code\`, a [link](https://example.com), a formula $e^{i\\pi}+1=0$ and links to [[Alpha]] and [[Missing note]].

- Bullet item
- Second item
  1. Nested ordered

- [x] Finished task
- [ ] Open task

> A plain block quote.

> [!NOTE]
> Notes carry **context**.

> [!TIP]
> A helpful tip.

> [!IMPORTANT]
> Key information.

> [!WARNING]
> Proceed with caution.

> [!CAUTION]
> Potential danger.

<details data-toggle-block open>
<summary>Open toggle</summary>

Hidden details live here.

</details>

<details data-toggle-block>
<summary>Closed toggle</summary>

Not shown.

</details>

$$
\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}
$$

\`\`\`mermaid
graph LR
  A[Idea] --> B{Good?}
  B -->|yes| C[Write it]
  B -->|no| D[Drop it]
\`\`\`

\`\`\`mermaid
graph TD
  A -->
\`\`\`

\`\`\`ts
const answer: number = 42;
\`\`\`

| Name | Value |
|------|-------|
| one  | 1     |
| two  | 2     |

<img src=".scrivlo/attachments/n1/pic.png" alt="picture" width="160" />

---

<!-- divider:dashed -->
---

<!-- divider:dotted -->
---

<!-- divider:thick -->
---

<!-- divider:double -->
---
`;

describe('screenshot', () => {
  it.each(['light', 'dark'])('shows every block kind (%s)', async (mode) => {
    await page.setViewportSize({ width: 900, height: 800 });
    if (mode === 'dark') await page.evaluate(() => document.documentElement.setAttribute('data-mode', 'dark'));
    await page.evaluate((markdown) => {
      const w = window as unknown as PageWindow;
      (window as unknown as { __html: string }).__html = w.__mods.markdown.markdownToHtml(markdown);
    }, EVERY_BLOCK);
    await mount(await page.evaluate(() => (window as unknown as { __html: string }).__html));
    await page.waitForSelector('.mermaid-diagram svg', { timeout: 60_000 });
    await page.waitForSelector('.mermaid-error', { timeout: 60_000 });
    await page.waitForSelector('.math-block .katex-display');
    await page.waitForFunction(() => document.querySelector<HTMLImageElement>('img[alt="picture"]')?.complete);
    await page.waitForTimeout(300);
    expect(await page.$$eval('.callout', (els) => els.map((el) => el.getAttribute('data-callout-type')))).toEqual([
      'note', 'tip', 'important', 'warning', 'caution',
    ]);
    expect(await page.$$eval('hr', (els) => els.map((el) => el.getAttribute('data-divider-style')))).toEqual([
      'solid', 'dashed', 'dotted', 'thick', 'double',
    ]);
    await page.screenshot({ path: join(SHOTS, `every-block-${mode}.png`), fullPage: true });
  });
});
