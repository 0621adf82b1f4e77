/**
 * The editor screen's bars, menus and states in real Chromium: formatting and insert buttons,
 * the link dialog, the selection menu, word count, title field, preview sanitising, the split
 * view at wide and narrow widths, and the empty state.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { noteFile, openEditorPage, seedVault, startEditorPage, type EditorPage } from './fixtures/editorScreenHarness';

let env: EditorPage;
let page: Page;
let origin: string;

const FILES = {
  'Main.md': noteFile('main', '# Main\n\nhello world'),
  'Other.md': noteFile('other', '# Other\n\nsecond note'),
};

const editorHtml = () =>
  page.evaluate('window.__editorPage.stores.editor.getState().editor.getHTML()') as Promise<string>;

async function setDocument(content: string): Promise<void> {
  await page.evaluate(`window.__editorPage.stores.editor.getState().editor.commands.setContent(${JSON.stringify(content)})`);
}

/** Selects the text of the first paragraph holding `text`. */
async function selectText(text: string): Promise<void> {
  await page.evaluate((text) => {
    const p = Array.from(document.querySelectorAll('.rich-editor .ProseMirror p')).find((el) => el.textContent?.includes(text))!;
    const node = p.firstChild!;
    const start = node.textContent!.indexOf(text);
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, start + text.length);
    (document.querySelector('.rich-editor .ProseMirror') as HTMLElement).focus();
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  }, text);
}

beforeAll(async () => {
  env = await startEditorPage();
  page = env.page;
  origin = env.browser.origin;
  await seedVault(page, origin, FILES);
  await openEditorPage(page, origin, { note: 'main' });
});

afterAll(async () => {
  await env?.browser.close();
});

describe('loading a note', () => {
  it('shows the title heading in the title field only', async () => {
    expect(await page.getByRole('textbox', { name: 'Title' }).inputValue()).toBe('Main');
    expect(await editorHtml()).toBe('<p>hello world</p>');
  });

  it('moves on into the body on Enter in the title field', async () => {
    await page.getByRole('textbox', { name: 'Title' }).click();
    await page.keyboard.press('Enter');
    await page.keyboard.type('>');
    expect(await editorHtml()).toBe('<p>&gt;hello world</p>');
    await page.keyboard.press('Control+z');
  });
});

describe('formatting bar', () => {
  beforeEach(async () => {
    await setDocument('<p>hello world</p>');
  });

  it('formats the selection and shows the active state', async () => {
    await selectText('world');
    const bold = page.locator('.formatting-bar').getByRole('button', { name: 'Bold', exact: true });
    await bold.click();
    expect(await editorHtml()).toBe('<p>hello <strong>world</strong></p>');
    await expect.poll(() => bold.getAttribute('aria-pressed')).toBe('true');
    await page.locator('.formatting-bar').getByRole('button', { name: 'Heading 2' }).click();
    expect(await editorHtml()).toBe('<h2>hello <strong>world</strong></h2><p></p>');
  });

  it.each([
    ['Insert Table', null, /<table[^>]*><colgroup>.*?<\/colgroup><tbody><tr>(<th><p><\/p><\/th>){3}<\/tr>(<tr>(<td><p><\/p><\/td>){3}<\/tr>){2}<\/tbody><\/table>/],
    ['Insert Math', null, /<span data-math-inline="">x\^2<\/span>/],
    ['Insert Toggle Block', null, /<div data-toggle-block="" data-toggle-title="Toggle" data-toggle-open="true"><p><\/p><\/div>/],
    ['Insert Divider', 'Dotted', /<hr data-divider-style="dotted"><p><\/p>/],
    ['Insert Callout', 'Warning', /<div data-callout="" data-callout-type="warning"><p><\/p><\/div>/],
    ['Insert Diagram', 'Sequence', /<div data-mermaid-block="">sequenceDiagram\n/],
    ['Insert Diagram', 'State Diagram', /<div data-mermaid-block="">stateDiagram-v2\n/],
  ])('%s %s', async (button, item, expected) => {
    await page.evaluate('window.__editorPage.stores.editor.getState().editor.commands.focus("end")');
    await page.locator('.formatting-bar').getByRole('button', { name: button }).click();
    if (item) {
      const menu = page.getByRole('menu', { name: button });
      await expect.poll(() => menu.getByRole('menuitem').count()).toBeGreaterThan(4);
      await menu.getByRole('menuitem', { name: new RegExp(`^${item}`) }).click();
      await expect.poll(() => menu.count()).toBe(0);
    }
    expect(await editorHtml()).toMatch(expected);
  });

  it('closes an insert menu on a press outside it', async () => {
    await page.locator('.formatting-bar').getByRole('button', { name: 'Insert Callout' }).click();
    const items = await page.getByRole('menu', { name: 'Insert Callout' }).getByRole('menuitem').allTextContents();
    expect(items).toEqual([
      'NoteInformational callout',
      'TipHelpful suggestion',
      'ImportantKey information',
      'WarningProceed with caution',
      'CautionPotential danger',
    ]);
    await page.mouse.click(1200, 700);
    await expect.poll(() => page.getByRole('menu', { name: 'Insert Callout' }).count()).toBe(0);
  });
});

describe('link dialog', () => {
  it('sets a normalised link over the selection and removes it again', async () => {
    await setDocument('<p>hello world</p>');
    await selectText('world');
    await page.locator('.formatting-bar').getByRole('button', { name: 'Insert Link' }).click();
    const dialog = page.getByRole('dialog', { name: 'Insert Link' });
    const insert = dialog.getByRole('button', { name: 'Insert' });
    expect(await insert.isDisabled()).toBe(true);
    expect(await dialog.getByRole('button', { name: 'Remove Link' }).count()).toBe(0);
    await dialog.getByLabel('URL').fill('  example.com/page ');
    await insert.click();
    expect(await editorHtml()).toContain('<a target="_blank" rel="noopener noreferrer nofollow" class="text-text-link underline cursor-pointer" href="https://example.com/page">world</a>');

    await page.locator('.formatting-bar').getByRole('button', { name: 'Insert Link' }).click();
    await page.getByRole('dialog', { name: 'Insert Link' }).getByRole('button', { name: 'Remove Link' }).click();
    expect(await editorHtml()).toBe('<p>hello world</p>');
  });

  it('closes on Escape without a change', async () => {
    await page.locator('.formatting-bar').getByRole('button', { name: 'Insert Link' }).click();
    await page.keyboard.press('Escape');
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await editorHtml()).toBe('<p>hello world</p>');
  });
});

describe('selection menu', () => {
  beforeEach(async () => {
    await setDocument('<p>first line of text</p><p>second line here</p>');
  });

  it('appears 8 px above a selection and hides when the selection collapses', async () => {
    await selectText('second');
    const menu = page.locator('.selection-menu');
    await menu.waitFor({ state: 'visible' });
    const [menuBox, selectionTop] = await Promise.all([
      menu.boundingBox(),
      page.evaluate(() => getSelection()!.getRangeAt(0).getBoundingClientRect().top),
    ]);
    expect(Math.round(selectionTop - (menuBox!.y + menuBox!.height))).toBe(8);
    await page.keyboard.press('ArrowRight');
    await menu.waitFor({ state: 'hidden' });
  });

  it('opens its link editor with Control-K and applies the address on Enter', async () => {
    await selectText('line');
    await page.locator('.selection-menu').waitFor({ state: 'visible' });
    await page.keyboard.press('Control+k');
    const field = page.getByPlaceholder('https://...');
    await field.waitFor();
    await field.fill('mailto:me@example.com');
    await page.keyboard.press('Enter');
    expect(await editorHtml()).toContain('href="mailto:me@example.com">line</a>');
  });

  it('wraps the selected block in a callout of the chosen type', async () => {
    await selectText('second');
    await page.locator('.selection-menu').getByRole('button', { name: 'Wrap in Callout' }).click();
    await page.locator('.selection-menu').getByRole('menuitem', { name: 'Tip' }).click();
    expect(await editorHtml()).toBe('<p>first line of text</p><div data-callout="" data-callout-type="tip"><p>second line here</p></div><p></p>');
  });

  it('formats through its mark buttons', async () => {
    await selectText('first');
    await page.locator('.selection-menu').getByRole('button', { name: 'Italic' }).click();
    expect(await editorHtml()).toBe('<p><em>first</em> line of text</p><p>second line here</p>');
  });
});

describe('word count', () => {
  it('counts the text of the visible mode', async () => {
    await setDocument('<p>hello</p><p>world</p>');
    await expect.poll(() => page.locator('.word-count').textContent()).toBe('2 words · 11 chars · 1 min read');
    await page.getByRole('tab', { name: 'Markdown' }).click();
    await expect.poll(() => page.locator('.word-count').textContent()).toBe('2 words · 12 chars · 1 min read');
    await page.getByRole('tab', { name: 'Rich Text' }).click();
  });
});

describe('operations for hosted panels', () => {
  it('inserts Markdown at the cursor and sets the title through the shared editor store', async () => {
    await setDocument('<p>start</p>');
    await page.evaluate(`(() => {
      const { editor, actions } = window.__editorPage.stores.editor.getState();
      editor.commands.focus('end');
      actions.insertMarkdown('**bold** and $x$');
      actions.setTitle('Renamed');
    })()`);
    expect(await editorHtml()).toBe('<p>start</p><p><strong>bold</strong> and <span data-math-inline="">x</span></p>');
    expect(await page.getByRole('textbox', { name: 'Title' }).inputValue()).toBe('Renamed');
    await page.getByRole('textbox', { name: 'Title' }).fill('Main');
  });
});

describe('preview', () => {
  it('renders sanitised HTML and numbers the text lines when asked', async () => {
    await page.evaluate('window.__editorPage.stores.settings.setState({ showLineNumbers: true })');
    await page.getByRole('tab', { name: 'Preview' }).click();
    const area = page.locator('.markdown-editor');
    await area.fill('**safe**\n\n<img src="x" onerror="window.__owned = 1">\n\n<script>window.__owned = 2</script>\n\n[x](javascript:window.__owned=3)');
    await expect.poll(() => page.locator('.markdown-preview strong').textContent()).toBe('safe');
    const preview = await page.locator('.markdown-preview').innerHTML();
    expect(preview).not.toMatch(/onerror|<script|javascript:/);
    expect(await page.evaluate(() => (window as unknown as { __owned?: number }).__owned)).toBeUndefined();
    expect(await page.locator('.markdown-line-numbers').textContent()).toBe('1\n2\n3\n4\n5\n6\n7');
    await page.evaluate('window.__editorPage.stores.settings.setState({ showLineNumbers: false })');
    await page.getByRole('tab', { name: 'Rich Text' }).click();
  });
});

describe('split view', () => {
  it('opens another note beside the editor on a wide window and is absent on a narrow one', async () => {
    await page.getByRole('button', { name: 'Open split view' }).click();
    const picker = page.getByRole('menu', { name: 'Open split view' });
    expect(await picker.getByRole('menuitem').allTextContents()).toEqual(['Other']);
    await picker.getByRole('menuitem', { name: 'Other' }).click();
    const split = page.getByRole('region', { name: 'Split View' });
    await expect.poll(() => split.locator('.ProseMirror').textContent()).toBe('second note');

    await page.setViewportSize({ width: 800, height: 800 });
    await expect.poll(() => split.count()).toBe(0);
    expect(await page.getByRole('button', { name: /split view/ }).count()).toBe(0);
    await page.setViewportSize({ width: 1280, height: 800 });
    await expect.poll(() => split.count()).toBe(1);
    await page.getByRole('button', { name: 'Close split view' }).first().click();
    await expect.poll(() => split.count()).toBe(0);
  });
});

describe('screen states', () => {
  it('keeps a locked note out of the page and asks for the PIN on Unlock', async () => {
    await openEditorPage(page, origin, { locked: '1' });
    await page.evaluate("window.__editorPage.stores.notes.getState().setActiveNote('main')");
    await expect.poll(() => page.getByRole('heading', { name: 'This note is locked' }).count()).toBe(1);
    expect(await page.locator('.editor-empty p').textContent()).toBe('Enter your PIN to view this note');
    expect(await page.evaluate(() => document.body.textContent?.includes('hello world'))).toBe(false);
    await page.getByRole('button', { name: 'Unlock' }).click();
    expect(await page.evaluate('window.__editorPage.unlockAsked')).toBe(true);
    await openEditorPage(page, origin, { note: 'main' });
  });

  it('shows "No note selected" when no note is open', async () => {
    await page.evaluate('window.__editorPage.stores.notes.getState().setActiveNote(null)');
    await expect.poll(() => page.getByRole('heading', { name: 'No note selected' }).count()).toBe(1);
    expect(await page.locator('.editor-empty p').textContent()).toBe('Select a note or create a new one');
    expect(await page.locator('.editor-screen').isHidden()).toBe(true);
  });
});
