// An outside write crossing an edit that waits for its save, on real files through the desktop
// adapter (the host's bridge implemented over node:fs), with the editor session as the screen runs it.
import type { Editor } from '@tiptap/core';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNodeHost, uninstallNodeHost } from '../../../tests/support/nodeHost';
import { renderInto } from '../../shell/testRender';
import { initializeStorage, resetStorage } from '../../storage/activeStorage';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { createTestEditor, destroyTestEditor, typeText } from '../schema/testing/testEditor';
import { useNoteSession } from './useNoteSession';

let dir: string;
let editor: Editor;

const file = (body: string) =>
  `---\nid: plan\ncreated: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}`;

function Session({ onReady }: { onReady: (changed: () => void) => void }) {
  const session = useNoteSession(editor, 'wysiwyg', false);
  useEffect(() => onReady(session.documentChanged), [session.documentChanged, onReady]);
  return null;
}

beforeEach(async () => {
  installNodeHost();
  dir = mkdtempSync(join(tmpdir(), 'scrivlo-crossed-'));
  writeFileSync(join(dir, 'Plan.md'), file('# Plan\n\nFirst line.\n'));
  await initializeStorage(dir);
  await useNoteStore.getState().loadNotes();
  await useNoteStore.getState().setActiveNote('plan');
  editor = createTestEditor();
  useToastStore.setState({ toasts: [] });
});

afterEach(async () => {
  useNoteStore.setState({ activeNote: null, activeNoteId: null, notes: [] });
  destroyTestEditor(editor);
  await resetStorage();
  uninstallNodeHost();
  rmSync(dir, { recursive: true, force: true });
});

const conflictCopies = () => readdirSync(dir).filter((name) => name.includes('(conflict '));

describe('edits that cross', () => {
  it('keeps the typed version in the note and the outside one beside it', async () => {
    let changed = () => {};
    const view = renderInto(<Session onReady={(fn) => (changed = fn)} />);
    await vi.waitFor(() => expect(editor.getText()).toContain('First line.'));
    await new Promise((resolve) => setTimeout(resolve, 50));

    editor.on('update', () => changed());
    editor.commands.focus('end');
    typeText(editor, ' Typed here.');
    // Another program saves the same note while the edit waits for its delay.
    const outside = file('# Plan\n\nFirst line.\n\nAdded in another editor.\n');
    writeFileSync(join(dir, 'Plan.md'), outside);

    await vi.waitFor(() => expect(readFileSync(join(dir, 'Plan.md'), 'utf8')).toContain('Typed here.'), { timeout: 4000 });
    const kept = readFileSync(join(dir, 'Plan.md'), 'utf8');
    expect(kept).not.toContain('Added in another editor.');

    const [copy] = conflictCopies();
    expect(copy).toMatch(/^Plan \(conflict \d{4}-\d{2}-\d{2}\)\.md$/);
    const copyText = readFileSync(join(dir, copy), 'utf8');
    expect(copyText).toContain('First line.\n\nAdded in another editor.');
    expect(copyText).toContain(`# ${copy.replace(/\.md$/, '')}`);
    expect(copyText).not.toMatch(/^id: plan$/m);
    expect(useToastStore.getState().toasts.map((t) => [t.type, t.message])).toEqual([
      ['warning', `This note was changed outside Scrivlo while you were editing. Your version is kept; the other was saved as "${copy}".`],
    ]);

    // The next save finds the file as it left it: no further copy.
    typeText(editor, ' More.');
    await vi.waitFor(() => expect(readFileSync(join(dir, 'Plan.md'), 'utf8')).toContain('More.'), { timeout: 4000 });
    expect(conflictCopies()).toHaveLength(1);
    view.unmount();
  });

  it('makes no copy when only the app itself changed the file meanwhile', async () => {
    let changed = () => {};
    const view = renderInto(<Session onReady={(fn) => (changed = fn)} />);
    await vi.waitFor(() => expect(editor.getText()).toContain('First line.'));
    await new Promise((resolve) => setTimeout(resolve, 50));
    editor.on('update', () => changed());
    editor.commands.focus('end');
    typeText(editor, ' Typed.');
    // Pinned from the note list while the edit waits: a front-matter write of our own.
    await useNoteStore.getState().updateNote('plan', { isPinned: true });

    await vi.waitFor(() => expect(readFileSync(join(dir, 'Plan.md'), 'utf8')).toContain('Typed.'), { timeout: 4000 });
    expect(readFileSync(join(dir, 'Plan.md'), 'utf8')).toMatch(/^pinned: true$/m);
    expect(conflictCopies()).toEqual([]);
    expect(useToastStore.getState().toasts).toEqual([]);
    view.unmount();
  });
});
