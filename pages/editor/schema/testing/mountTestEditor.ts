/**
 * A bare page for browser tests and screenshots: the app stylesheet and one editor built by the
 * factory, mounted in a column like the editor screen's.
 */
import { Editor } from '@tiptap/core';
import '../../../../assets/styles/index.css';
import { createEditorExtensions, EDITOR_CORE_EXTENSIONS, type EditorExtensionOptions } from '../createEditorExtensions';

export interface MountedEditor {
  editor: Editor;
  root: HTMLElement;
  destroy(): void;
}

export function mountTestEditor(content = '', options: EditorExtensionOptions = {}): MountedEditor {
  const root = document.createElement('main');
  root.style.cssText = 'max-width: 760px; margin: 0 auto; padding: 32px 40px 80px;';
  root.style.setProperty('--editor-font-size', '16px');
  const host = document.createElement('div');
  root.appendChild(host);
  document.body.appendChild(root);
  const editor = new Editor({
    element: host,
    content,
    extensions: createEditorExtensions(options),
    enableCoreExtensions: EDITOR_CORE_EXTENSIONS,
    editorProps: { attributes: { class: 'editor-content', spellcheck: 'false' } },
  });
  return {
    editor,
    root,
    destroy() {
      editor.destroy();
      root.remove();
    },
  };
}
