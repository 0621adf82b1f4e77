/**
 * When the editor screen's autosave writes, in real Chromium over a vault on the origin-private
 * file system, with the page's clock under the test's control: time only moves when the test
 * moves it, so "800 ms after the last keystroke" and "at once" are exact, however busy the
 * machine is.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  bodyOf,
  noteFile,
  openEditorPage,
  readVault,
  recordWrites,
  seedVault,
  startEditorPage,
  writesSinceLastKey,
  type EditorPage,
} from './fixtures/editorScreenHarness';

let env: EditorPage;
let page: Page;
let origin: string;

beforeAll(async () => {
  env = await startEditorPage();
  page = env.page;
  origin = env.browser.origin;
  await page.clock.install();
});

afterAll(async () => {
  await env?.browser.close();
});

const editorBody = () => page.locator('.rich-editor .ProseMirror');

/** Opens a note, then stops the page's clock: from here on time moves only by `runFor`. */
async function openWithClockStopped(note: string): Promise<void> {
  await openEditorPage(page, origin, { note });
  await recordWrites(page);
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
}

const writes = () => writesSinceLastKey(page);

describe('autosave', () => {
  it('writes nothing on opening, then the file once, 800 ms after the last of a run of keystrokes', async () => {
    await seedVault(page, origin, { 'Log.md': noteFile('log', '# Log\n\nStart') });
    await openWithClockStopped('log');
    await page.clock.runFor(2000);
    expect(await writes()).toEqual([]);

    await editorBody().click();
    await page.keyboard.press('End');
    // Two seconds of steady typing, a key every 100 ms.
    for (const char of ' and more') {
      await page.keyboard.type(char);
      await page.clock.runFor(100);
    }
    for (const char of ' words') {
      await page.keyboard.type(char);
      await page.clock.runFor(250);
    }
    await page.clock.runFor(800 - 250 - 1);
    expect(await writes()).toEqual([]);
    await page.clock.runFor(1);
    await expect.poll(writes).toEqual([{ path: 'vault/Log.md', afterLastKey: 800 }]);
    await expect.poll(async () => bodyOf((await readVault(page))['Log.md'])).toBe('# Log\n\nStart and more words\n');
    await page.clock.runFor(5000);
    expect(await writes()).toHaveLength(1);
  });

  it('saves the first note at once when another note opens within 800 ms', async () => {
    await seedVault(page, origin, { 'A.md': noteFile('a', '# A\n\nalpha'), 'B.md': noteFile('b', '# B\n\nbeta') });
    await openWithClockStopped('a');
    await editorBody().click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await page.clock.runFor(200);
    await page.evaluate("window.__editorPage.stores.notes.getState().setActiveNote('b')");
    // The clock stands still: only the switch can have started this save.
    await expect.poll(writes).toEqual([{ path: 'vault/A.md', afterLastKey: 200 }]);
    await expect.poll(() => editorBody().textContent()).toBe('beta');
    await page.clock.runFor(5000);
    expect(await writes()).toHaveLength(1);
    const files = await readVault(page);
    expect(bodyOf(files['A.md'])).toBe('# A\n\nalpha!\n');
    expect(bodyOf(files['B.md'])).toBe('# B\n\nbeta\n');
  });

  it('shows "Saving...", then "Saved", and "Error saving" when the write fails', async () => {
    await seedVault(page, origin, { 'S.md': noteFile('s', '# S\n\nstatus') });
    await openWithClockStopped('s');
    const status = page.locator('.editor-topbar .save-status');
    expect(await status.textContent()).toBe('');
    // The adapter's write waits until the test lets it go, so "Saving..." can be seen.
    await page.evaluate(() => {
      const w = window as unknown as {
        __editorPage: { adapter: { writeFile: (path: string, text: string) => Promise<void> } };
        __release: Array<(fail: boolean) => void>;
      };
      const { adapter } = w.__editorPage;
      const write = adapter.writeFile.bind(adapter);
      w.__release = [];
      adapter.writeFile = (path, text) =>
        new Promise<boolean>((resolve) => w.__release.push(resolve)).then((fail) =>
          fail ? Promise.reject(new Error('The disk is full.')) : write(path, text),
        );
    });
    await editorBody().click();
    await page.keyboard.type('x');
    await page.clock.runFor(800);
    await expect.poll(() => status.textContent()).toBe('Saving...');
    await expect.poll(() => page.evaluate('window.__release.length')).toBe(1);
    await page.evaluate('window.__release.shift()(false)');
    await expect.poll(() => status.textContent()).toBe('Saved');

    await page.keyboard.type('y');
    await page.clock.runFor(800);
    await expect.poll(() => page.evaluate('window.__release.length')).toBe(1);
    await page.evaluate('window.__release.shift()(true)');
    await expect.poll(() => status.textContent()).toBe('Error saving');
    expect(await status.evaluate((el) => getComputedStyle(el).color)).toBe(
      await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--color-accent-error').trim()).then((hex) => {
        const n = Number.parseInt(hex.slice(1), 16);
        return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
      }),
    );
    // The edit stays on screen; the next change saves it.
    await page.keyboard.type('z');
    await page.clock.runFor(800);
    await expect.poll(() => page.evaluate('window.__release.length')).toBe(1);
    await page.evaluate('window.__release.shift()(false)');
    await expect.poll(() => status.textContent()).toBe('Saved');
    expect(bodyOf((await readVault(page))['S.md'])).toBe('# S\n\nstatusxyz\n');
  });
});
