/**
 * The editor schema in real Chromium, driven by the real keyboard: typing shortcuts, key
 * bindings, task checkboxes and typing inside the app's container blocks.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { importInPage, startModuleBrowser, type ModuleBrowser } from '../support/browser';

type Mounted = import('../../pages/editor/schema/testing/mountTestEditor').MountedEditor;
type PageWindow = Window & {
  __mods: { mount: typeof import('../../pages/editor/schema/testing/mountTestEditor') };
  __ed: Mounted;
};

let browser: ModuleBrowser;
let page: Page;

async function html(): Promise<string> {
  return page.evaluate(() => (window as unknown as PageWindow).__ed.editor.getHTML());
}

/** Replaces the document and puts the cursor at its end, focused. */
async function load(content: string): Promise<void> {
  await page.evaluate((content) => {
    const { editor } = (window as unknown as PageWindow).__ed;
    editor.commands.setContent(content);
    editor.commands.focus('end');
  }, content);
}

beforeAll(async () => {
  browser = await startModuleBrowser();
  page = browser.page;
  await importInPage(page, { mount: '/pages/editor/schema/testing/mountTestEditor.ts' });
  await page.evaluate(() => {
    const w = window as unknown as PageWindow;
    w.__ed = w.__mods.mount.mountTestEditor('');
  });
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  await load('');
});

describe('typing shortcuts through the keyboard', () => {
  it.each([
    ['# Heading', '<h1>Heading</h1><p></p>'],
    ['- one\ntwo', '<ul><li><p>one</p></li><li><p>two</p></li></ul><p></p>'],
    ['7. seven', '<ol start="7"><li><p>seven</p></li></ol><p></p>'],
    [
      '[x] done\nnext',
      '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>done</p></div></li>' +
        '<li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>next</p></div></li></ul><p></p>',
    ],
    ['> quoted', '<blockquote><p>quoted</p></blockquote><p></p>'],
    ['```js let a = 1;', '<pre><code class="language-js">let a = 1;</code></pre><p></p>'],
    ['---', '<hr data-divider-style="solid"><p></p>'],
    ['Sum $a+b$ done', '<p>Sum <span data-math-inline="">a+b</span> done</p>'],
    ['Area $x^2$', '<p>Area <span data-math-inline="">x²</span></p>'],
    ['$$\\sum_i i$$after', '<div data-math-block="">\\sum_i i</div><p>after</p>'],
    ['See [[Project plan]]!', '<p>See <a data-wikilink="" data-wikilink-title="Project plan">Project plan</a>!</p>'],
    ['**bold** and *it* and ~~old~~ and `code`', '<p><strong>bold</strong> and <em>it</em> and <s>old</s> and <code>code</code></p>'],
    ['"Quotes" -- (c) 1/2 ', '<p>“Quotes” — © ½ </p>'],
  ])('%j', async (typed, expected) => {
    const lines = typed.split('\n');
    for (const [i, line] of lines.entries()) {
      if (i > 0) await page.keyboard.press('Enter');
      await page.keyboard.type(line);
    }
    expect(await html()).toBe(expected);
  });
});

describe('key bindings', () => {
  it.each([
    ['Control+b', '<p><strong>word</strong></p>'],
    ['Control+i', '<p><em>word</em></p>'],
    ['Control+u', '<p><u>word</u></p>'],
    ['Control+Shift+s', '<p><s>word</s></p>'],
    ['Control+e', '<p><code>word</code></p>'],
    ['Control+Alt+3', '<h3>word</h3><p></p>'],
    ['Control+Shift+8', '<ul><li><p>word</p></li></ul><p></p>'],
    ['Control+Shift+7', '<ol><li><p>word</p></li></ol><p></p>'],
    [
      'Control+Shift+9',
      '<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>word</p></div></li></ul><p></p>',
    ],
    ['Control+Shift+b', '<blockquote><p>word</p></blockquote><p></p>'],
    ['Control+Alt+c', '<pre><code>word</code></pre><p></p>'],
  ])('%s', async (keys, expected) => {
    await page.keyboard.type('word');
    await page.keyboard.press('Control+a');
    await page.keyboard.press(keys);
    expect(await html()).toBe(expected);
  });

  it('breaks a line with Shift-Enter and undoes with Control-z', async () => {
    await page.keyboard.type('ab');
    // Past the 500 ms history grouping, so the break is its own undo step.
    await page.waitForTimeout(600);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Shift+Enter');
    expect(await html()).toBe('<p>a<br>b</p>');
    await page.keyboard.press('Control+z');
    expect(await html()).toBe('<p>ab</p>');
  });

  it('indents a task item with Tab and outdents it with Shift-Tab', async () => {
    await page.keyboard.type('[ ] one');
    await page.keyboard.press('Enter');
    await page.keyboard.type('two');
    await page.keyboard.press('Tab');
    expect(await html()).toContain('<div><p>one</p><ul data-type="taskList"><li data-checked="false" data-type="taskItem">');
    await page.keyboard.press('Shift+Tab');
    expect(await page.evaluate(() => document.querySelectorAll('ul[data-type="taskList"]').length)).toBe(1);
  });
});

describe('blocks in the page', () => {
  it('checks a task with a click on its box', async () => {
    await load('<ul data-type="taskList"><li data-type="taskItem" data-checked="false">buy milk</li></ul>');
    await page.click('ul[data-type="taskList"] > li input[type="checkbox"]');
    expect(await html()).toContain('<li data-checked="true" data-type="taskItem">');
  });

  it('leaves dropped files to the window and inserts nothing itself', async () => {
    await load('<p>Drop here</p>');
    const seenByWindow = await page.evaluate(() => {
      let seen = 0;
      const onDrop = (event: DragEvent) => {
        seen = event.dataTransfer?.files.length ?? 0;
      };
      window.addEventListener('drop', onDrop);
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array([1, 2])], 'photo.png', { type: 'image/png' }));
      data.setData('text/plain', 'file:///home/me/photo.png');
      const target = document.querySelector('.ProseMirror p')!;
      const rect = target.getBoundingClientRect();
      const init = { dataTransfer: data, bubbles: true, cancelable: true, clientX: rect.right - 2, clientY: rect.top + 5 };
      target.dispatchEvent(new DragEvent('dragover', init));
      target.dispatchEvent(new DragEvent('drop', init));
      window.removeEventListener('drop', onDrop);
      return seen;
    });
    expect(seenByWindow).toBe(1);
    expect(await html()).toBe('<p>Drop here</p>');
  });

  it('types into callouts and toggle blocks, and keeps titles and types', async () => {
    await load(
      '<div data-callout data-callout-type="caution"><p></p></div>' +
        '<div data-toggle-block data-toggle-title="Details" data-toggle-open="true"><p></p></div><p></p>',
    );
    await page.click('.callout-content p');
    await page.keyboard.type('Careful **now**');
    await page.click('.toggle-content p');
    await page.keyboard.type('- inside');
    expect(await html()).toBe(
      '<div data-callout="" data-callout-type="caution"><p>Careful <strong>now</strong></p></div>' +
        '<div data-toggle-block="" data-toggle-title="Details" data-toggle-open="true"><ul><li><p>inside</p></li></ul></div><p></p>',
    );
  });

  it('renames a toggle through its title field and picks a callout type from the menu', async () => {
    await load('<div data-toggle-block data-toggle-title="Old"><p>x</p></div><div data-callout><p>y</p></div><p></p>');
    await page.click('.toggle-title');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Renamed');
    await page.keyboard.press('Enter');
    await page.click('.callout-type-button');
    await page.click('.callout-menu-item:has-text("Important")');
    const out = await html();
    expect(out).toContain('data-toggle-title="Renamed"');
    expect(out).toContain('data-callout-type="important"');
    // Typing in the title field never reached the document text.
    const text = await page.evaluate(() => (window as unknown as PageWindow).__ed.editor.getText());
    expect(text.replace(/\s+/g, ' ').trim()).toBe('x y');
  });
});
