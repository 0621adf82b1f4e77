import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestEditor, destroyTestEditor } from './testing/testEditor';

interface PendingRender {
  id: string;
  code: string;
  resolve: (svg: string) => void;
  reject: (error: Error) => void;
}

// Mermaid needs real layout; here each render waits until the test settles it.
const renders: PendingRender[] = [];
vi.mock('./mermaidLoader', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./mermaidLoader')>();
  return {
    ...actual,
    loadMermaid: async () => ({
      render: (id: string, code: string) =>
        new Promise<{ svg: string }>((resolve, reject) => {
          renders.push({ id, code, resolve: (svg) => resolve({ svg }), reject });
        }),
    }),
  };
});

let editor: Editor | undefined;

afterEach(() => {
  if (editor) destroyTestEditor(editor);
  editor = undefined;
  renders.length = 0;
});

function diagram(): HTMLElement {
  return editor!.view.dom.querySelector<HTMLElement>('.mermaid-diagram')!;
}

describe('diagram view', () => {
  it('renders under a fresh id and ignores a render that finishes after the source changed', async () => {
    editor = createTestEditor('<div data-mermaid-block>graph TD\n  A --&gt; B</div><p>x</p>');
    await vi.waitFor(() => expect(renders).toHaveLength(1));
    expect(renders[0].id).toMatch(/^mermaid-render-\d+$/);
    expect(renders[0].code).toBe('graph TD\n  A --> B');

    editor.commands.command(({ tr }) => {
      tr.setNodeMarkup(0, undefined, { code: 'pie\n  "a": 1' });
      return true;
    });
    await vi.waitFor(() => expect(renders).toHaveLength(2));
    expect(renders[1].id).not.toBe(renders[0].id);
    renders[1].resolve('<svg data-render="new"></svg>');
    await vi.waitFor(() => expect(diagram().querySelector('svg')?.getAttribute('data-render')).toBe('new'));
    renders[0].resolve('<svg data-render="old"></svg>');
    await new Promise((r) => setTimeout(r, 10));
    expect(diagram().querySelector('svg')?.getAttribute('data-render')).toBe('new');
  });

  it('shows the error box, removes what Mermaid left behind and keeps the source', async () => {
    editor = createTestEditor('<div data-mermaid-block>graph TD\n  A --&gt;</div><p>x</p>');
    await vi.waitFor(() => expect(renders).toHaveLength(1));
    const leftover = document.createElement('div');
    leftover.id = `d${renders[0].id}`;
    document.body.appendChild(leftover);
    renders[0].reject(new Error('Parse error on line 2: <b>bad</b>'));
    await vi.waitFor(() => expect(diagram().querySelector('.mermaid-error')).not.toBeNull());
    expect(diagram().querySelector('.mermaid-error-title')!.textContent).toBe('Mermaid syntax error');
    expect(diagram().querySelector('.mermaid-error-message')!.textContent).toBe('Parse error on line 2: <b>bad</b>');
    expect(diagram().querySelector('b')).toBeNull();
    expect(document.getElementById(leftover.id)).toBeNull();
    expect(editor.getHTML()).toContain('<div data-mermaid-block="">graph TD\n  A --&gt;</div>');
  });

  it('edits in a panel: Mod-Enter saves, Escape restores, leaving does not commit', async () => {
    editor = createTestEditor('<div data-mermaid-block>graph LR\n  A --&gt; B</div><p>x</p>');
    diagram().click();
    const panel = editor.view.dom.querySelector<HTMLElement>('.mermaid-panel')!;
    const area = panel.querySelector('textarea')!;
    expect(panel.hidden).toBe(false);
    expect(panel.querySelector('label')!.firstChild!.textContent).toBe('Mermaid diagram');
    expect(panel.textContent).toContain('⌘+Enter to save');
    expect(panel.textContent).toContain('Esc to cancel');
    expect(area.value).toBe('graph LR\n  A --> B');
    expect(area.rows).toBe(4);
    expect(area.spellcheck).toBe(false);

    area.value = 'graph LR\n  A --> B\n  B --> C\n  C --> D';
    area.dispatchEvent(new Event('input'));
    expect(area.rows).toBe(5);
    area.blur();
    expect(editor.getHTML()).toContain('A --&gt; B</div>');
    area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(panel.hidden).toBe(true);
    expect(editor.getHTML()).toContain('<div data-mermaid-block="">graph LR\n  A --&gt; B</div>');

    diagram().click();
    expect(area.value).toBe('graph LR\n  A --> B');
    area.value = 'sequenceDiagram';
    area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', ctrlKey: true, bubbles: true }));
    expect(panel.hidden).toBe(true);
    expect(editor.getHTML()).toContain('<div data-mermaid-block="">sequenceDiagram</div>');
  });
});
