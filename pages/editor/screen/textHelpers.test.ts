import { describe, expect, it } from 'vitest';
import { createTestEditor, destroyTestEditor, typeText } from '../schema/testing/testEditor';
import { countLines } from './lineNumbers';
import { normalizeLinkAddress } from './linkAddress';
import { editorBodyHtml, journalDateText, journalEntryFor, type JournalContext } from './noteLoading';
import { documentStats } from './WordCount';
import { createTextStatsCounter, formatTextStats, textStats } from './wordCount';

/** A text of some thousand characters, typed into in the middle, at the start and at the end. */
function longEdits(): string[] {
  const text = 'lorem ipsum dolor sit amet '.repeat(200);
  const at = (i: number, insert: string, cut = 0) => text.slice(0, i) + insert + text.slice(i + cut);
  return [text, at(2700, 'x'), at(2700, ' '), at(2701, '', 3), at(0, 'new '), `${text}end`, at(1024, 'ab'), at(2048, '', 2000), text];
}

describe('word count', () => {
  it.each([
    ['', '0 words · 0 chars · 1 min read'],
    ['   \n ', '0 words · 5 chars · 1 min read'],
    ['hello\nworld', '2 words · 11 chars · 1 min read'],
    ['  tabs\tand\u00a0no-break  spaces ', '4 words · 28 chars · 1 min read'],
    [Array(356).fill('w').join(' '), '356 words · 711 chars · 1 min read'],
    [Array(357).fill('w').join(' '), '357 words · 713 chars · 2 min read'],
  ])('%j', (text, line) => {
    expect(formatTextStats(textStats(text))).toBe(line);
  });

  it('counts a large text in linear time', () => {
    const text = 'lorem ipsum dolor '.repeat(200_000);
    expect(textStats(text).words).toBe(600_000);
  });

  it.each([
    ['typing at the end', ['', 'a', 'ab', 'ab ', 'ab c']],
    ['splitting and joining words', ['alpha beta', 'al pha beta', 'alpha beta', 'alphabeta', 'alpha\u00a0beta']],
    ['edits inside and beside spaces', ['one  two', 'one x two', 'one xtwo', 'onextwo', ' onextwo ', 'onextwo']],
    ['a repeated stretch', ['aa aa aa', 'aa aa aa aa', 'aa aaaa aa', 'aa aa']],
    ['whole replacements', ['word', '', '   ', 'new words here', 'x\ny\tz']],
    ['surrogate pairs', ['\u{1F600} a', '\u{1F600}\u{1F601} a', '\u{1F601} a', 'a \u{1F600}']],
    ['long texts, edited mid-way and near the ends', longEdits()],
  ])('counts again only what changed: %s', (_name, texts) => {
    const count = createTextStatsCounter();
    for (const text of texts) expect(count(text), JSON.stringify(text)).toEqual(textStats(text));
  });

  it('counts a rich document block by block, as the whole text counts', () => {
    const editor = createTestEditor(
      '<h2>Plan for the week</h2><p>Call <strong>Ann</strong>about<em>it</em> <a data-wikilink>Budget plan</a>' +
        'and <span data-math-inline>x^2 + y</span></p><div data-math-block>\\sum a</div>' +
        '<ul><li><p>first item</p></li><li><p>second</p><ul><li><p>nested one</p></li></ul></li></ul>' +
        '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>done task</p></li></ul>' +
        '<blockquote><p>quoted words</p></blockquote><pre><code>const a = 1;</code></pre><p></p><p>last</p>',
    );
    try {
      const whole = () => textStats(editor.getText({ blockSeparator: '\n' }));
      expect(documentStats(editor)).toEqual(whole());
      expect(documentStats(editor).words).toBeGreaterThan(20);
      // Typing into one block, splitting it and joining it again, deleting across blocks.
      editor.commands.setTextSelection(4);
      typeText(editor, 'ning ahead');
      expect(documentStats(editor)).toEqual(whole());
      editor.commands.splitBlock();
      typeText(editor, 'x');
      expect(documentStats(editor)).toEqual(whole());
      editor.commands.joinBackward();
      editor.commands.deleteRange({ from: 10, to: 60 });
      expect(documentStats(editor)).toEqual(whole());
      editor.commands.clearContent();
      expect(documentStats(editor)).toEqual(whole());
    } finally {
      destroyTestEditor(editor);
    }
  });
});

describe('line numbers', () => {
  it.each([
    ['', 1],
    ['one', 1],
    ['one\n', 2],
    ['a\nb\nc', 3],
  ])('%j has %i lines', (text, lines) => {
    expect(countLines(text)).toBe(lines);
  });
});

describe('link addresses', () => {
  it.each([
    ['  example.com/a  ', 'https://example.com/a'],
    ['HTTP://Example.com', 'HTTP://Example.com'],
    ['https://x.y', 'https://x.y'],
    ['mailto:me@x.y', 'mailto:me@x.y'],
    ['#heading', '#heading'],
    ['javascript:alert(1)', 'https://javascript:alert(1)'],
    ['ftp://host', 'https://ftp://host'],
    ['   ', ''],
  ])('%j becomes %j', (input, output) => {
    expect(normalizeLinkAddress(input)).toBe(output);
  });
});

describe('loading a note', () => {
  it.each([
    ['<h1>Title</h1><p>Body</p>', '<p>Body</p>'],
    ['  <h1 class="x">Title <em>a</em></h1>\n<p>Body</p>', '<p>Body</p>'],
    ['<p>Intro</p><h1>Later</h1>', '<p>Intro</p><h1>Later</h1>'],
    ['<h2>Sub</h2>', '<h2>Sub</h2>'],
    ['<h1>A</h1><h1>B</h1>', '<h1>B</h1>'],
  ])('shows %j as %j', (content, body) => {
    expect(editorBodyHtml(content)).toBe(body);
  });

  it('loads a note without content as an empty document', () => {
    expect(editorBodyHtml(undefined)).toBe('');
  });

  const now = new Date(2025, 0, 5, 15, 7);
  const journal = (over: Partial<JournalContext> = {}, note: Partial<JournalContext['note']> = {}): string | null =>
    journalEntryFor({
      note: { title: 'Journal', folderPath: 'Daily', content: '<p>yesterday</p>', ...note },
      pendingEntry: null,
      dailyNoteMode: 'journal',
      dailyNotesFolderPath: 'Daily',
      now,
      ...over,
    });

  it('adds a dated entry to the journal note once a day', () => {
    expect(journalDateText(now)).toBe('January 5, 2025');
    expect(journal()).toMatch(/^<h2>January 5, 2025 — 3:07\sPM<\/h2><p><\/p>$/);
    expect(journal({}, { content: '<h2>January 5, 2025 — 9:00 AM</h2>' })).toBeNull();
  });

  it.each([
    ['separate daily notes', { dailyNoteMode: 'separate' as const }, {}],
    ['no daily notes folder', { dailyNotesFolderPath: null }, {}],
    ['another title', {}, { title: 'Journal 2' }],
    ['another folder', {}, { folderPath: 'Daily/Old' }],
  ])('adds no entry with %s', (_name, over, note) => {
    expect(journal(over, note)).toBeNull();
  });

  it('prefers an entry handed over by the daily-note action, in any note', () => {
    expect(journal({ pendingEntry: '<h2>Handed</h2>', dailyNoteMode: 'separate' }, { title: 'Other' })).toBe('<h2>Handed</h2>');
  });
});
