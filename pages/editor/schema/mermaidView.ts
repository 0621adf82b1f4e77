import type { Editor, NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { onThemeChange } from '../../state/themeColors';
import { loadMermaid, nextRenderId } from './mermaidLoader';
import { isModEnter, setNodeAttributes, type GetPos } from './nodeViewCommands';

/**
 * Diagram view: the source rendered to SVG by Mermaid, or a red error box. A click opens the
 * edit panel; Mod-Enter saves, Escape restores the source; leaving the text area does not commit.
 */
export class MermaidView implements NodeView {
  readonly dom: HTMLElement;
  private readonly diagram: HTMLElement;
  private readonly panel: HTMLElement;
  private readonly textarea: HTMLTextAreaElement;
  private readonly editor: Editor;
  private readonly getPos: GetPos;
  private node: PMNode;
  private editing = false;
  private renderToken = 0;
  private destroyed = false;
  // The SVG carries the palette's colours: a theme or mode change draws it again.
  private readonly stopFollowingTheme = onThemeChange(() => this.render());

  constructor(props: NodeViewRendererProps) {
    this.editor = props.editor;
    this.getPos = props.getPos;
    this.node = props.node;

    this.dom = document.createElement('div');
    this.dom.className = 'mermaid-block';
    this.dom.setAttribute('data-mermaid-block', '');

    this.diagram = document.createElement('div');
    this.diagram.className = 'mermaid-diagram';
    this.diagram.addEventListener('click', this.onDiagramClick);

    this.panel = document.createElement('div');
    this.panel.className = 'mermaid-panel';
    this.panel.hidden = true;
    const label = document.createElement('label');
    label.className = 'mermaid-panel-label';
    label.textContent = 'Mermaid diagram';
    this.textarea = document.createElement('textarea');
    this.textarea.className = 'mermaid-source';
    this.textarea.spellcheck = false;
    this.textarea.addEventListener('keydown', this.onKeyDown);
    this.textarea.addEventListener('input', this.fitRows);
    label.appendChild(this.textarea);
    const hints = document.createElement('div');
    hints.className = 'mermaid-panel-hints';
    for (const hint of ['⌘+Enter to save', 'Esc to cancel']) {
      const span = document.createElement('span');
      span.textContent = hint;
      hints.appendChild(span);
    }
    this.panel.append(label, hints);

    this.dom.append(this.diagram, this.panel);
    this.render();
  }

  get code(): string {
    return String(this.node.attrs.code ?? '');
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.code !== this.node.attrs.code;
    this.node = node;
    if (changed) this.render();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('is-selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('is-selected');
  }

  stopEvent(event: Event): boolean {
    return this.panel.contains(event.target as Node);
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.destroyed = true;
    this.renderToken++;
    this.stopFollowingTheme();
    this.diagram.removeEventListener('click', this.onDiagramClick);
  }

  private render(): void {
    const token = ++this.renderToken;
    const code = this.code;
    this.diagram.classList.add('is-loading');
    if (!this.diagram.hasChildNodes()) this.diagram.textContent = 'Rendering diagram…';
    const id = nextRenderId();
    loadMermaid()
      .then((mermaid) => mermaid.render(id, code))
      .then(
        ({ svg }) => {
          if (token !== this.renderToken || this.destroyed) return;
          // Mermaid's own SVG, produced with securityLevel "strict".
          this.diagram.innerHTML = svg;
          this.diagram.classList.remove('is-loading', 'has-error');
        },
        (error: unknown) => {
          document.getElementById(`d${id}`)?.remove();
          if (token !== this.renderToken || this.destroyed) return;
          this.showError(error);
        },
      );
  }

  private showError(error: unknown): void {
    const box = document.createElement('div');
    box.className = 'mermaid-error';
    const title = document.createElement('div');
    title.className = 'mermaid-error-title';
    title.textContent = 'Mermaid syntax error';
    const message = document.createElement('pre');
    message.className = 'mermaid-error-message';
    message.textContent = error instanceof Error ? error.message : String(error);
    box.append(title, message);
    this.diagram.replaceChildren(box);
    this.diagram.classList.remove('is-loading');
    this.diagram.classList.add('has-error');
  }

  private readonly onDiagramClick = (event: MouseEvent): void => {
    if (this.editing || !this.editor.isEditable) return;
    event.preventDefault();
    this.openPanel();
  };

  private openPanel(): void {
    this.editing = true;
    this.textarea.value = this.code;
    this.fitRows();
    this.panel.hidden = false;
    this.dom.classList.add('is-editing');
    this.textarea.focus();
  }

  private closePanel(): void {
    this.editing = false;
    this.panel.hidden = true;
    this.dom.classList.remove('is-editing');
  }

  private readonly fitRows = (): void => {
    this.textarea.rows = Math.max(4, this.textarea.value.split('\n').length + 1);
  };

  private readonly onKeyDown = (event: KeyboardEvent): void => {
    if (isModEnter(event)) {
      event.preventDefault();
      const code = this.textarea.value;
      this.closePanel();
      if (code !== this.code) setNodeAttributes(this.editor, this.getPos, this.node.type.name, { code });
      this.editor.commands.focus();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      this.textarea.value = this.code;
      this.closePanel();
      this.editor.commands.focus();
    }
  };
}
