import type { Editor, NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView, ViewMutationRecord } from '@tiptap/pm/view';
import { createIcon } from './icons';
import { setNodeAttributes, type GetPos } from './nodeViewCommands';

/**
 * Toggle view: a header with a chevron that flips `open` and a title that becomes a text field on
 * click (every keystroke writes `title`; Enter or leaving ends editing), and the content area,
 * hidden while closed.
 */
export class ToggleView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly header: HTMLElement;
  private readonly chevron: HTMLButtonElement;
  private readonly titleText: HTMLElement;
  private readonly editor: Editor;
  private readonly getPos: GetPos;
  private node: PMNode;
  private field: HTMLInputElement | null = null;

  constructor(props: NodeViewRendererProps) {
    this.editor = props.editor;
    this.getPos = props.getPos;
    this.node = props.node;

    this.dom = document.createElement('div');
    this.dom.className = 'toggle-block';
    this.dom.setAttribute('data-toggle-block', '');

    this.header = document.createElement('div');
    this.header.className = 'toggle-header';
    this.header.contentEditable = 'false';

    this.chevron = document.createElement('button');
    this.chevron.type = 'button';
    this.chevron.className = 'toggle-chevron';
    this.chevron.appendChild(createIcon('chevronRight'));
    this.chevron.addEventListener('click', this.onChevronClick);

    this.titleText = document.createElement('span');
    this.titleText.className = 'toggle-title';
    this.titleText.addEventListener('click', this.onTitleClick);

    this.header.append(this.chevron, this.titleText);
    this.contentDOM = document.createElement('div');
    this.contentDOM.className = 'toggle-content';
    this.dom.append(this.header, this.contentDOM);
    this.apply();
  }

  get title(): string {
    return String(this.node.attrs.title ?? '');
  }

  get open(): boolean {
    return this.node.attrs.open !== false;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.apply();
    return true;
  }

  stopEvent(event: Event): boolean {
    return this.header.contains(event.target as Node);
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    if (mutation.type === 'selection') return false;
    return !this.contentDOM.contains(mutation.target);
  }

  destroy(): void {
    this.chevron.removeEventListener('click', this.onChevronClick);
    this.titleText.removeEventListener('click', this.onTitleClick);
    this.field?.removeEventListener('blur', this.onFieldBlur);
    this.field = null;
  }

  private apply(): void {
    const open = this.open;
    this.dom.classList.toggle('is-open', open);
    this.dom.setAttribute('data-toggle-open', String(open));
    this.chevron.setAttribute('aria-expanded', String(open));
    this.chevron.setAttribute('aria-label', open ? 'Collapse' : 'Expand');
    this.contentDOM.hidden = !open;
    this.titleText.textContent = this.title;
    this.titleText.classList.toggle('is-empty', this.title === '');
    if (this.field && this.field.value !== this.title) this.field.value = this.title;
  }

  private readonly onChevronClick = (event: MouseEvent): void => {
    event.preventDefault();
    if (!this.editor.isEditable) return;
    setNodeAttributes(this.editor, this.getPos, this.node.type.name, { open: !this.open });
  };

  private readonly onTitleClick = (event: MouseEvent): void => {
    event.preventDefault();
    if (this.field || !this.editor.isEditable) return;
    const field = document.createElement('input');
    field.type = 'text';
    field.className = 'toggle-title-field';
    field.value = this.title;
    field.setAttribute('aria-label', 'Toggle title');
    field.addEventListener('input', () => {
      setNodeAttributes(this.editor, this.getPos, this.node.type.name, { title: field.value });
    });
    field.addEventListener('keydown', (keyEvent) => {
      if (keyEvent.key === 'Enter' || keyEvent.key === 'Escape') {
        keyEvent.preventDefault();
        field.blur();
      }
    });
    field.addEventListener('blur', this.onFieldBlur);
    this.field = field;
    this.titleText.hidden = true;
    this.header.appendChild(field);
    field.focus();
    field.select();
  };

  private readonly onFieldBlur = (): void => {
    const field = this.field;
    if (!field) return;
    this.field = null;
    field.remove();
    this.titleText.hidden = false;
    this.apply();
  };
}
