import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { tokenize } from 'linkifyjs';
import { createTestEditor, destroyTestEditor, typeText } from './testing/testEditor';

vi.mock('linkifyjs', async (importOriginal) => {
  const linkify = await importOriginal<typeof import('linkifyjs')>();
  return { ...linkify, tokenize: vi.fn(linkify.tokenize) };
});

let idle: (() => void)[] = [];

/** The editor announces its creation a task after it is made. */
const created = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  idle = [];
  vi.stubGlobal('requestIdleCallback', (callback: () => void) => idle.push(callback));
  vi.mocked(tokenize).mockClear();
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('link address scanner warm-up', () => {
  it('builds the scanner in idle time, and addresses typed afterwards still become links', async () => {
    const editor = createTestEditor('<p>Visit</p>');
    await created();
    expect(idle).toHaveLength(1);
    expect(tokenize).not.toHaveBeenCalled();
    idle.forEach((run) => run());
    expect(tokenize).toHaveBeenCalledWith('');
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    typeText(editor, ' example.com ');
    expect(editor.getHTML()).toContain('href="https://example.com"');
    destroyTestEditor(editor);
  });

  it('leaves the scanner alone once the editor is gone (its destruction reset it)', async () => {
    const editor = createTestEditor('<p>x</p>');
    await created();
    expect(idle).toHaveLength(1);
    destroyTestEditor(editor);
    idle.forEach((run) => run());
    expect(tokenize).not.toHaveBeenCalled();
  });
});
