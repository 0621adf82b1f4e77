import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { useEffect, useState } from 'react';
import { CloseIcon } from '../../shell/icons';
import { useUIStore } from '../../state/uiStore';
import { useContentLocked } from '../../workspace/lock/useContentLock';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { useEditorStore } from '../screen/editorStore';

export interface OutlineHeading {
  level: number;
  text: string;
  pos: number;
}

export function collectHeadings(editor: Editor): OutlineHeading[] {
  const headings: OutlineHeading[] = [];
  editor.state.doc.descendants((node, pos) => {
    if (node.type.name === 'heading') headings.push({ level: Number(node.attrs.level) || 1, text: node.textContent, pos });
  });
  return headings;
}

function useHeadings(editor: Editor | null): OutlineHeading[] {
  const [headings, setHeadings] = useState<OutlineHeading[]>([]);
  useEffect(() => {
    if (!editor) {
      setHeadings([]);
      return;
    }
    const update = () => !editor.isDestroyed && setHeadings(collectHeadings(editor));
    update();
    editor.on('update', update);
    editor.on('transaction', update);
    return () => {
      editor.off('update', update);
      editor.off('transaction', update);
    };
  }, [editor]);
  return headings;
}

function goTo(editor: Editor, pos: number) {
  const { state, view } = editor;
  const inside = Math.min(pos + 1, state.doc.content.size);
  view.dispatch(state.tr.setSelection(TextSelection.near(state.doc.resolve(inside))));
  view.focus();
  const element = view.nodeDOM(pos);
  if (element instanceof HTMLElement) element.scrollIntoView({ behavior: 'smooth', block: 'center' });
}

/** The headings of the open note; a click moves the cursor there. */
export function OutlinePanel() {
  const editor = useEditorStore((s) => s.editor);
  const note = useNoteStore((s) => s.activeNote);
  const locked = useContentLocked(note);
  const headings = useHeadings(locked ? null : editor);
  return (
    <div className="outline-panel">
      <header className="outline-panel__header">
        <span>Outline</span>
        <button type="button" className="icon-btn" aria-label="Close outline" title="Close" onClick={() => useUIStore.getState().setOutlinePanelOpen(false)}>
          <CloseIcon size={16} />
        </button>
      </header>
      {headings.length === 0 ? (
        <p className="outline-panel__empty">No headings found</p>
      ) : (
        <ul className="outline-panel__list">
          {headings.map((heading) => (
            <li key={heading.pos}>
              <button
                type="button"
                className={`outline-panel__item outline-panel__item--${heading.level}`}
                style={{ paddingLeft: 16 + 16 * (heading.level - 1) }}
                onClick={() => editor && goTo(editor, heading.pos)}
              >
                {heading.text || 'Untitled heading'}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function OutlineButton() {
  const open = useUIStore((s) => s.outlinePanelOpen);
  return (
    <button
      type="button"
      className={`topbar-btn${open ? ' is-active' : ''}`}
      title="Outline"
      aria-label="Outline"
      aria-pressed={open}
      onClick={() => useUIStore.getState().toggleOutlinePanel()}
    >
      <svg width="17" height="17" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" aria-hidden="true">
        <path d="M4 6h16M8 12h12M12 18h8" />
      </svg>
    </button>
  );
}
