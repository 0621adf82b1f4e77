/**
 * The editor screen in real Chromium over a vault on the origin-private file system (browser
 * file-system adapter and the real storage provider): typing every block kind, the journal entry,
 * mode round trips, the split view, and edits typed just before the page goes away. When the
 * autosave writes is tested with the page's clock under control in editor-screen-autosave.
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
});

afterAll(async () => {
  await env?.browser.close();
});

const editorBody = () => page.locator('.rich-editor .ProseMirror');

describe('typing in Rich Text', () => {
  it('writes every block kind to the file in its Markdown form', async () => {
    await seedVault(page, origin, { 'Plan.md': noteFile('plan', '# Plan') });
    await openEditorPage(page, origin, { note: 'plan' });
    await editorBody().click();
    const lines = [
      '## Goals',
      'Ship **bold** and *soft* and `code` ',
      '- first',
      'second',
      '',
      '1. one',
      'two',
      '',
      '[ ] open task',
      '',
      '> quoted',
      '',
      'Sum $a+b$ and [[Other note]] ',
      '---',
      '```js const a = 1;',
    ];
    for (const [i, line] of lines.entries()) {
      if (i > 0) await page.keyboard.press('Enter');
      await page.keyboard.type(line);
    }
    // Slow typing can let an autosave run part-way through: wait for the save of the whole text.
    await expect.poll(async () => bodyOf((await readVault(page))['Plan.md']), { timeout: 10_000 }).toBe(
      [
        '# Plan',
        '',
        '## Goals',
        '',
        'Ship **bold** and *soft* and `code`',
        '',
        '-   first',
        '-   second',
        '',
        '1.  one',
        '2.  two',
        '',
        '- [ ] open task',
        '',
        '> quoted',
        '',
        'Sum $a+b$ and [[Other note]]',
        '',
        '---',
        '',
        '```js',
        'const a = 1;',
        '```',
        '',
      ].join('\n'),
    );
  });
});

/** Runs an expression on the page's stores, e.g. `notes.getState().setActiveNote('b')`. */
const onStores = (expression: string) => page.evaluate(`window.__editorPage.stores.${expression}`);

describe('journal', () => {
  it('adds the day\'s entry to the journal note and saves it', async () => {
    await seedVault(page, origin, { 'Daily/Journal.md': noteFile('journal', '# Journal\n\nEarlier thoughts') });
    await openEditorPage(page, origin);
    await onStores("settings.setState({ dailyNoteMode: 'journal', dailyNotesFolderPath: 'Daily' })");
    await onStores("notes.getState().setActiveNote('journal')");
    const today = await page.evaluate(() =>
      new Date().toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' }),
    );
    await expect.poll(() => page.locator('.rich-editor .ProseMirror > h2').first().textContent()).toContain(`${today} — `);
    await expect.poll(async () => bodyOf((await readVault(page))['Daily/Journal.md']), { timeout: 4000 }).toMatch(
      new RegExp(`^# Journal\\n\\n## ${today} — \\d{1,2}:\\d\\d\\s[AP]M\\n\\nEarlier thoughts\\n$`),
    );
  });
});

describe('modes', () => {
  const SHOWCASE = [
    '# Modes',
    '',
    '## Heading',
    '',
    'Text with **bold**, *italic*, <u>under</u>, ~~strike~~, `code`, [link](https://example.com), $x^2$ and [[Other]].',
    '',
    '-   one',
    '    -   nested',
    '-   two',
    '',
    '- [x] done',
    '- [ ] open',
    '',
    '> [!WARNING]',
    '> Careful',
    '',
    '```mermaid',
    'graph TD',
    '  A --> B',
    '```',
    '',
    '$$\\sum_i i$$',
    '',
    '<!-- divider:double -->',
    '---',
    '',
    '| H1  | H2  |',
    '| --- | --- |',
    '| a   | b   |',
  ].join('\n');

  it('goes Rich Text, Markdown, Rich Text without changing the document or writing the file', async () => {
    await seedVault(page, origin, { 'Modes.md': noteFile('modes', SHOWCASE) });
    await openEditorPage(page, origin, { note: 'modes' });
    await recordWrites(page);
    const doc = () => onStores('editor.getState().editor.getJSON()').then((json) => JSON.stringify(json));
    const before = await doc();
    await page.getByRole('tab', { name: 'Markdown' }).click();
    const markdown = await page.locator('.markdown-editor').inputValue();
    expect(markdown).toBe(SHOWCASE.split('\n').slice(2).join('\n'));
    await page.getByRole('tab', { name: 'Rich Text' }).click();
    expect(await doc()).toBe(before);
    await page.waitForTimeout(1000);
    expect(await writesSinceLastKey(page)).toEqual([]);
  });

  it('saves what is typed in Markdown mode in the canonical spelling', async () => {
    await seedVault(page, origin, { 'Md.md': noteFile('md', '# Md\n\nfirst') });
    await openEditorPage(page, origin, { note: 'md' });
    await page.getByRole('tab', { name: 'Markdown' }).click();
    const area = page.locator('.markdown-editor');
    await area.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\n\n- [x] done');
    await page.keyboard.press('Enter');
    await page.keyboard.type('next');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.type('__strong__');
    expect(await area.inputValue()).toBe('first\n\n- [x] done\n- [ ] next\n\n__strong__');
    await expect
      .poll(async () => bodyOf((await readVault(page))['Md.md']), { timeout: 4000 })
      .toBe('# Md\n\nfirst\n\n- [x] done\n- [ ] next\n\n**strong**\n');
  });

  it('saves a large note typed in Markdown mode byte for byte, converted off the page', async () => {
    // Already in the writer's spelling, and long enough to be converted in the worker.
    const section = (n: number) =>
      `## Part ${n}\n\nA paragraph with **bold**, *soft*, \`code\` and [[Note ${n}]] in it.\n\n-   first\n-   second\n\n- [x] done\n- [ ] open\n\n> quoted ${n}`;
    const text = Array.from({ length: 200 }, (_, n) => section(n)).join('\n\n');
    expect(text.length).toBeGreaterThan(20_000);
    await seedVault(page, origin, { 'Big.md': noteFile('big', `# Big\n\n${text}`) });
    await openEditorPage(page, origin, { note: 'big' });
    const warnings: string[] = [];
    page.on('console', (message) => void (message.type() === 'warning' && warnings.push(message.text())));
    await page.getByRole('tab', { name: 'Markdown' }).click();
    const area = page.locator('.markdown-editor');
    await area.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' more');
    await expect.poll(async () => bodyOf((await readVault(page))['Big.md']), { timeout: 8000 }).toBe(`# Big\n\n${text} more\n`);
    expect(warnings.filter((text) => text.includes('Markdown worker'))).toEqual([]);
  });

  it('keeps typed text as the text area moves between Markdown and Preview and back to Rich Text', async () => {
    await seedVault(page, origin, { 'Move.md': noteFile('move', '# Move\n\nfirst') });
    await openEditorPage(page, origin, { note: 'move' });
    await page.getByRole('tab', { name: 'Markdown' }).click();
    const area = page.locator('.markdown-editor');
    await area.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' one');
    await page.getByRole('tab', { name: 'Preview' }).click();
    expect(await area.inputValue()).toBe('first one');
    await expect.poll(() => page.locator('.markdown-preview').textContent()).toContain('first one');
    await area.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' two');
    await expect.poll(() => page.locator('.markdown-preview').textContent()).toContain('first one two');
    await page.getByRole('tab', { name: 'Markdown' }).click();
    expect(await area.inputValue()).toBe('first one two');
    await page.evaluate('window.__editorPage.stores.editor.getState().actions.insertMarkdown("**added**")');
    expect(await area.inputValue()).toBe('first one two\n\n**added**');
    await page.getByRole('tab', { name: 'Rich Text' }).click();
    expect(await page.locator('.ProseMirror').innerHTML()).toBe('<p>first one two</p><p><strong>added</strong></p>');
  });
});

describe('split view', () => {
  it('saves the split note after the delay and once more when it is closed', async () => {
    await seedVault(page, origin, { 'Main.md': noteFile('main', '# Main\n\nmain text'), 'Side.md': noteFile('side', '# Side\n\nside text') });
    await openEditorPage(page, origin, { note: 'main' });
    await onStores("notes.getState().setSplitNote('side')");
    const split = page.getByRole('region', { name: 'Split View' });
    const splitBody = split.locator('.ProseMirror');
    await expect.poll(() => splitBody.textContent()).toBe('side text');
    await splitBody.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' one');
    await expect.poll(() => split.getByRole('status').textContent(), { timeout: 4000 }).toBe('Saved');
    expect(bodyOf((await readVault(page))['Side.md'])).toBe('# Side\n\nside text one\n');

    await page.keyboard.type(' two');
    await split.getByRole('button', { name: 'Close split view' }).click();
    await expect.poll(async () => bodyOf((await readVault(page))['Side.md']), { timeout: 700 }).toBe('# Side\n\nside text one two\n');
    expect(bodyOf((await readVault(page))['Main.md'])).toBe('# Main\n\nmain text\n');
  });
});

describe('closing the page', () => {
  it('saves an edit typed just before the desktop window closes', async () => {
    await seedVault(page, origin, { 'Close.md': noteFile('close', '# Close\n\nbefore') });
    await openEditorPage(page, origin, { note: 'close' });
    await editorBody().click();
    await page.keyboard.press('End');
    await page.keyboard.type(' after');
    await page.waitForTimeout(200);
    // What the desktop host does on close: it awaits the flush before the window goes.
    await page.evaluate('window.__editorPage.flushAll()');
    expect(bodyOf((await readVault(page))['Close.md'])).toBe('# Close\n\nbefore after\n');
  });

  it('loses nothing when the browser page is left 200 ms after typing', async () => {
    await seedVault(page, origin, { 'Leave.md': noteFile('leave', '# Leave\n\nbefore') });
    await openEditorPage(page, origin, { note: 'leave' });
    await editorBody().click();
    await page.keyboard.press('End');
    await page.keyboard.type(' after');
    await page.waitForTimeout(200);
    await page.goto(`${origin}/tests/support/blank.html`);
    // The edit waits in local storage; the next start of the app writes it to the note.
    await openEditorPage(page, origin);
    await expect
      .poll(async () => bodyOf((await readVault(page))['Leave.md']), { timeout: 4000 })
      .toBe('# Leave\n\nbefore after\n');
    expect(await page.evaluate(() => localStorage.getItem('scrivlo-unsaved-edits'))).toBeNull();
  });
});
