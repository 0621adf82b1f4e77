import type { Editor, NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView, ViewMutationRecord } from '@tiptap/pm/view';
import { CALLOUT_TYPE_INFO, CALLOUT_TYPES, toCalloutType, type CalloutType } from './calloutTypes';
import { createIcon } from './icons';
import { setNodeAttributes, type GetPos } from './nodeViewCommands';

/**
 * Callout view: a non-editable header whose button opens the menu of the five types, and the
 * editable content. A press outside the menu closes it.
 */
export class CalloutView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly header: HTMLElement;
  private readonly button: HTMLButtonElement;
  private readonly editor: Editor;
  private readonly getPos: GetPos;
  private node: PMNode;
  private menu: HTMLElement | null = null;

  constructor(props: NodeViewRendererProps) {
    this.editor = props.editor;
    this.getPos = props.getPos;
    this.node = props.node;

    this.dom = document.createElement('div');
    this.dom.className = 'callout';
    this.dom.setAttribute('data-callout', '');

    this.header = document.createElement('div');
    this.header.className = 'callout-header';
    this.header.contentEditable = 'false';
    this.button = document.createElement('button');
    this.button.type = 'button';
    this.button.className = 'callout-type-button';
    this.button.setAttribute('aria-haspopup', 'menu');
    this.button.setAttribute('aria-expanded', 'false');
    this.button.addEventListener('click', this.onButtonClick);
    this.header.appendChild(this.button);

    this.contentDOM = document.createElement('div');
    this.contentDOM.className = 'callout-content';

    this.dom.append(this.header, this.contentDOM);
    this.applyType();
  }

  get type(): CalloutType {
    return toCalloutType(this.node.attrs.type);
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.type !== this.node.attrs.type;
    this.node = node;
    if (changed) this.applyType();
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
    this.closeMenu();
    this.button.removeEventListener('click', this.onButtonClick);
  }

  private applyType(): void {
    const type = this.type;
    const info = CALLOUT_TYPE_INFO[type];
    this.dom.setAttribute('data-callout-type', type);
    this.dom.style.setProperty('--callout-color', info.color);
    const label = document.createElement('span');
    label.className = 'callout-label';
    label.textContent = info.label;
    this.button.replaceChildren(createIcon(info.icon), label);
    this.button.setAttribute('aria-label', `Callout type: ${info.label}`);
  }

  private readonly onButtonClick = (event: MouseEvent): void => {
    event.preventDefault();
    if (this.menu) this.closeMenu();
    else if (this.editor.isEditable) this.openMenu();
  };

  private openMenu(): void {
    const menu = document.createElement('div');
    menu.className = 'callout-menu';
    menu.setAttribute('role', 'menu');
    for (const type of CALLOUT_TYPES) {
      const info = CALLOUT_TYPE_INFO[type];
      const item = document.createElement('button');
      item.type = 'button';
      item.className = 'callout-menu-item';
      item.setAttribute('role', 'menuitemradio');
      item.setAttribute('aria-checked', String(type === this.type));
      item.style.setProperty('--callout-color', info.color);
      const label = document.createElement('span');
      label.textContent = info.label;
      item.append(createIcon(info.icon), label);
      if (type === this.type) item.appendChild(createIcon('check', 14));
      item.addEventListener('click', (event) => {
        event.preventDefault();
        this.closeMenu();
        if (type !== this.type) setNodeAttributes(this.editor, this.getPos, this.node.type.name, { type });
      });
      menu.appendChild(item);
    }
    this.menu = menu;
    this.header.appendChild(menu);
    this.button.setAttribute('aria-expanded', 'true');
    document.addEventListener('pointerdown', this.onOutsidePress, true);
  }

  private closeMenu(): void {
    if (!this.menu) return;
    this.menu.remove();
    this.menu = null;
    this.button.setAttribute('aria-expanded', 'false');
    document.removeEventListener('pointerdown', this.onOutsidePress, true);
  }

  private readonly onOutsidePress = (event: PointerEvent): void => {
    const target = event.target as Node;
    if (this.menu?.contains(target) || this.button.contains(target)) return;
    this.closeMenu();
  };
}
