import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestEditor, destroyTestEditor } from './testing/testEditor';
import { placePreviewCard } from './wikiLinkPreview';
import { findNoteByTitle, type WikiLinkNote, type WikiLinkNoteSource } from './wikiLinkNotes';

const NOW = new Date('2025-03-10T12:00:00.000Z');

function note(title: string, extra: Partial<WikiLinkNote> = {}): WikiLinkNote {
  return { id: title || 'untitled', title, folderPath: null, tags: [], updatedAt: NOW.toISOString(), preview: '', ...extra };
}

let editor: Editor | undefined;

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
  vi.useRealTimers();
  document.querySelectorAll('.wikilink-preview').forEach((card) => card.remove());
});

function setup(notes: WikiLinkNote[], html: string) {
  let listener = () => undefined as void;
  const source: WikiLinkNoteSource = {
    getNotes: () => notes,
    openNote: vi.fn(),
    createNote: vi.fn(),
    getFolderName: (path) => (path === 'work/proj' ? 'Projects ✨' : undefined),
    subscribe: (fn) => {
      listener = fn;
      return () => (listener = () => undefined);
    },
  };
  editor = createTestEditor(html, { notes: source });
  return { source, notify: () => listener(), links: () => [...editor!.view.dom.querySelectorAll<HTMLElement>('a.wikilink')] };
}

describe('wikilink view', () => {
  it('opens the note whose title matches ignoring case, and creates a missing one', () => {
    const alpha = note('Alpha');
    const { source, links } = setup(
      [note('alphabet'), alpha, note('ALPHA')],
      '<p><a data-wikilink data-wikilink-title="alpha">alpha</a> <a data-wikilink data-wikilink-title="Zed">Zed</a></p>',
    );
    const [found, missing] = links();
    expect(found.classList.contains('is-missing')).toBe(false);
    expect(missing.classList.contains('is-missing')).toBe(true);
    const selection = editor!.state.selection.toJSON();
    found.click();
    missing.click();
    expect(source.openNote).toHaveBeenCalledWith(alpha);
    expect(source.createNote).toHaveBeenCalledWith('Zed');
    expect(editor!.state.selection.toJSON()).toEqual(selection);
  });

  it('redraws when the note list changes', () => {
    const notes: WikiLinkNote[] = [];
    const { notify, links } = setup(notes, '<p><a data-wikilink data-wikilink-title="New">New</a></p>');
    expect(links()[0].classList.contains('is-missing')).toBe(true);
    notes.push(note('new'));
    notify();
    expect(links()[0].classList.contains('is-missing')).toBe(false);
  });

  it('shows the preview card after 300 ms on a resolved link, as text', () => {
    vi.useFakeTimers({ now: NOW });
    const { links } = setup(
      [
        note('Plan <b>', {
          folderPath: 'work/proj',
          tags: ['a', 'b<i>', 'c', 'd'],
          updatedAt: '2025-03-09T10:00:00.000Z',
          preview: 'First <img src=x onerror=alert(1)> line',
        }),
        note('', { folderPath: 'misc/inbox' }),
      ],
      '<p><a data-wikilink data-wikilink-title="plan &lt;b&gt;">x</a> <a data-wikilink data-wikilink-title="">y</a></p>',
    );
    const link = links()[0];
    link.dispatchEvent(new MouseEvent('mouseenter'));
    vi.advanceTimersByTime(299);
    expect(document.querySelector('.wikilink-preview')).toBeNull();
    vi.advanceTimersByTime(1);
    const card = document.querySelector<HTMLElement>('.wikilink-preview')!;
    expect(card.querySelector('.wikilink-preview-title')!.textContent).toBe('Plan <b>');
    expect(card.querySelector('.wikilink-preview-folder')!.textContent).toBe('Projects ✨');
    expect(card.querySelector('.wikilink-preview-time')!.textContent).toBe('Yesterday');
    expect([...card.querySelectorAll('.wikilink-preview-tag')].map((t) => t.textContent)).toEqual(['#a', '#b<i>', '#c']);
    expect(card.querySelector('.wikilink-preview-text')!.textContent).toBe('First <img src=x onerror=alert(1)> line');
    expect(card.querySelector('img, b, i')).toBeNull();
    link.dispatchEvent(new MouseEvent('mouseleave'));
    expect(document.querySelector('.wikilink-preview')).toBeNull();
  });

  it('names an untitled note and an empty preview, with the folder path as fallback', () => {
    vi.useFakeTimers({ now: NOW });
    const { links } = setup([note('', { folderPath: 'misc/inbox' })], '<p><a data-wikilink data-wikilink-title="">x</a></p>');
    links()[0].dispatchEvent(new MouseEvent('mouseenter'));
    vi.advanceTimersByTime(300);
    const card = document.querySelector<HTMLElement>('.wikilink-preview')!;
    expect(card.querySelector('.wikilink-preview-title')!.textContent).toBe('Untitled');
    expect(card.querySelector('.wikilink-preview-folder')!.textContent).toBe('inbox');
    expect(card.querySelector('.wikilink-preview-text')!.textContent).toBe('No content');
  });

  it('shows no card for a missing note, and removes a card when the editor goes away', () => {
    vi.useFakeTimers({ now: NOW });
    const { links } = setup([note('Here')], '<p><a data-wikilink data-wikilink-title="Gone">Gone</a> <a data-wikilink data-wikilink-title="Here">Here</a></p>');
    links()[0].dispatchEvent(new MouseEvent('mouseenter'));
    vi.advanceTimersByTime(400);
    expect(document.querySelector('.wikilink-preview')).toBeNull();
    links()[1].dispatchEvent(new MouseEvent('mouseenter'));
    vi.advanceTimersByTime(300);
    expect(document.querySelector('.wikilink-preview')).not.toBeNull();
    destroyTestEditor(editor!);
    editor = undefined;
    expect(document.querySelector('.wikilink-preview')).toBeNull();
  });
});

describe('placePreviewCard', () => {
  const viewport = { width: 1000, height: 800 };
  it.each([
    ['under the link', { top: 100, bottom: 120, left: 200 }, 320, { top: 124, left: 200 }],
    ['pulled in from the right edge', { top: 100, bottom: 120, left: 900 }, 320, { top: 124, left: 672 }],
    ['kept off the left edge', { top: 100, bottom: 120, left: 2 }, 320, { top: 124, left: 8 }],
    ['above when under 168 px remain', { top: 620, bottom: 640, left: 10 }, 300, { top: 456, left: 10 }],
    ['below with exactly 168 px left', { top: 612, bottom: 632, left: 10 }, 300, { top: 636, left: 10 }],
  ])('%s', (_name, rect, width, expected) => {
    expect(placePreviewCard(rect, width, viewport)).toEqual(expected);
  });
});

describe('findNoteByTitle', () => {
  it('takes the first note in list order whose title equals ignoring case', () => {
    const notes = [note('Beta'), note('beta', { id: 'second' }), note('Betamax')];
    expect(findNoteByTitle(notes, 'BETA')).toBe(notes[0]);
    expect(findNoteByTitle(notes, 'bet')).toBeUndefined();
  });
});
