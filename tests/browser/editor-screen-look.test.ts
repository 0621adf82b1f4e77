/**
 * Screenshots of the editor screen in light and dark at 1280 px (test-artifacts/editor-screen/):
 * a note with every block kind in Rich Text with line numbers, the Preview mode, the split view,
 * the selection menu and the empty state. Also checks the appearance hooks the theme relies on.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { noteFile, openEditorPage, seedVault, startEditorPage, type EditorPage } from './fixtures/editorScreenHarness';

const SHOTS = join(process.cwd(), 'test-artifacts', 'editor-screen');

const SHOWCASE = `# Weekly review

The week in **review**, with *notes*, <u>underlines</u>, ~~dropped ideas~~, \`inline code\` and a [link](https://example.com). Energy is $E = mc^2$; see [[Project plan]].

## Tasks

- [x] Draft the outline
- [ ] Send the summary
- [ ] Book the room

> [!TIP]
> Keep each review under ten minutes.

1.  Collect
2.  Decide

\`\`\`ts
const total = items.reduce((sum, item) => sum + item.size, 0);
\`\`\`

| Area | Status |
| --- | --- |
| Writing | On track |
| Research | Behind |

<!-- divider:dashed -->
---

\`\`\`mermaid
graph LR
  A[Idea] --> B[Draft] --> C[Review]
\`\`\`

<details data-toggle-block open>
<summary>Details</summary>

Hidden until opened.

</details>`;

const FILES = {
  'Weekly review.md': noteFile('review', SHOWCASE),
  'Project plan.md': noteFile('plan', '# Project plan\n\nMilestones and owners.\n\n- Scope\n- Budget'),
};

let env: EditorPage;
let page: Page;
let origin: string;

async function shoot(name: string): Promise<void> {
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  env = await startEditorPage();
  page = env.page;
  origin = env.browser.origin;
  await page.setViewportSize({ width: 1280, height: 800 });
});

afterAll(async () => {
  await env?.browser.close();
});

describe.each([
  ['light', {}],
  ['dark', { dark: '1' }],
])('the editor screen in %s', (mode, query) => {
  it('draws a note of every block kind with the appearance hooks', async () => {
    await seedVault(page, origin, FILES);
    await openEditorPage(page, origin, { note: 'review', ...query });
    await page.evaluate(() => {
      const { settings } = (window as unknown as { __editorPage: { stores: { settings: { setState: (s: object) => void } } } }).__editorPage.stores;
      settings.setState({ showLineNumbers: true, fontSize: 16 });
    });
    await page.locator('.math-render .katex').first().waitFor();
    const hooks = await page.evaluate(() => {
      const root = document.querySelector<HTMLElement>('.editor-screen')!;
      return {
        classes: root.className,
        size: root.style.getPropertyValue('--editor-font-size'),
        family: root.style.getPropertyValue('--editor-font-family'),
        editorClass: document.querySelector('.rich-editor .ProseMirror')!.classList.contains('editor-content'),
      };
    });
    expect(hooks).toEqual({
      classes: 'editor-screen show-line-numbers strikethrough-checked-tasks',
      size: '16px',
      family: 'var(--font-sans)',
      editorClass: true,
    });
    await shoot(`rich-${mode}`);
    await page.locator('.editor-scroll').evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await shoot(`rich-end-${mode}`);
  });

  it('shows the Markdown and Preview modes and the split view', async () => {
    await page.getByRole('tab', { name: 'Markdown' }).click();
    await shoot(`markdown-${mode}`);
    await page.getByRole('tab', { name: 'Preview' }).click();
    await page.locator('.markdown-preview .katex').first().waitFor();
    await page.locator('.markdown-preview [data-mermaid-block] svg').waitFor();
    await page.locator('.markdown-preview').evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await shoot(`preview-${mode}`);
    await page.getByRole('tab', { name: 'Rich Text' }).click();
    await page.getByRole('button', { name: 'Open split view' }).click();
    await page.getByRole('menuitem', { name: 'Project plan' }).click();
    await page.locator('.split-view .ProseMirror').waitFor();
    await shoot(`split-${mode}`);
    await page.getByRole('button', { name: 'Close split view' }).first().click();
  });

  it('shows the selection menu over a selection', async () => {
    await page.locator('.rich-editor .ProseMirror p').first().dblclick();
    await page.locator('.selection-menu').waitFor({ state: 'visible' });
    await shoot(`selection-${mode}`);
  });
});
