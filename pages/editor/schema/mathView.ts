import type { Editor, NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { loadKatex } from './katexLoader';
import {
  deleteViewNode,
  focusAfterViewNode,
  isModEnter,
  setNodeAttributes,
  type GetPos,
} from './nodeViewCommands';

/**
 * Formula view for `mathInline` (one-line field) and `mathBlock` (display mode, text area).
 * KaTeX draws errors in place; if it still throws, the raw LaTeX is shown in red. A click
 * switches to editing; Enter (inline) or Mod-Enter (block) or leaving the field commits,
 * Escape cancels.
 */
export class MathView implements NodeView {
  readonly dom: HTMLElement;
  private readonly output: HTMLElement;
  private readonly editor: Editor;
  private readonly getPos: GetPos;
  private node: PMNode;
  private field: HTMLInputElement | HTMLTextAreaElement | null = null;
  private renderToken = 0;
  private destroyed = false;

  constructor(
    props: NodeViewRendererProps,
    private readonly displayMode: boolean,
  ) {
    this.editor = props.editor;
    this.getPos = props.getPos;
    this.node = props.node;
    this.dom = document.createElement(displayMode ? 'div' : 'span');
    this.dom.className = displayMode ? 'math-block' : 'math-inline';
    this.dom.setAttribute(displayMode ? 'data-math-block' : 'data-math-inline', '');
    this.output = document.createElement(displayMode ? 'div' : 'span');
    this.output.className = 'math-render';
    this.dom.appendChild(this.output);
    this.dom.addEventListener('click', this.onClick);
    this.render();
  }

  get latex(): string {
    return String(this.node.attrs.latex ?? '');
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.latex !== this.node.attrs.latex;
    this.node = node;
    if (changed && !this.field) this.render();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('is-selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('is-selected');
  }

  stopEvent(event: Event): boolean {
    return this.field !== null && this.field.contains(event.target as Node);
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.destroyed = true;
    this.renderToken++;
    this.dom.removeEventListener('click', this.onClick);
    // An open field goes without committing: its node is gone (a new note was loaded, say).
    (this.field as HTMLElement | null)?.removeEventListener('blur', this.onFieldBlur);
    this.field = null;
  }

  private render(): void {
    const token = ++this.renderToken;
    const latex = this.latex;
    this.output.classList.remove('math-error');
    if (!this.output.hasChildNodes()) this.output.textContent = latex;
    loadKatex().then(
      (katex) => {
        if (token !== this.renderToken || this.destroyed) return;
        try {
          // strict off: typed `^2` arrives as `²`, which KaTeX draws but would warn about on every render.
          katex.render(latex, this.output, {
            displayMode: this.displayMode,
            throwOnError: false,
            strict: false,
          });
        } catch {
          this.showRaw(latex);
        }
      },
      () => {
        if (token === this.renderToken && !this.destroyed) this.showRaw(latex);
      },
    );
  }

  private showRaw(latex: string): void {
    this.output.textContent = latex;
    this.output.classList.add('math-error');
  }

  private readonly onClick = (event: MouseEvent): void => {
    if (this.field || !this.editor.isEditable) return;
    event.preventDefault();
    this.startEditing();
  };

  private startEditing(): void {
    const field = this.displayMode ? document.createElement('textarea') : document.createElement('input');
    if (field instanceof HTMLTextAreaElement) field.rows = 3;
    else field.type = 'text';
    field.className = 'math-field';
    field.spellcheck = false;
    field.value = this.latex;
    field.setAttribute('aria-label', this.displayMode ? 'Block formula (LaTeX)' : 'Formula (LaTeX)');
    if (field instanceof HTMLInputElement) this.fitInput(field);
    const element: HTMLElement = field;
    element.addEventListener('keydown', this.onFieldKeyDown);
    element.addEventListener('input', this.onFieldInput);
    element.addEventListener('blur', this.onFieldBlur);
    this.field = field;
    this.output.hidden = true;
    this.dom.classList.add('is-editing');
    this.dom.appendChild(field);
    field.focus();
    field.select();
  }

  private fitInput(field: HTMLInputElement): void {
    field.size = Math.max(field.value.length, 4);
  }

  private readonly onFieldInput = (): void => {
    if (this.field instanceof HTMLInputElement) this.fitInput(this.field);
  };

  private readonly onFieldKeyDown = (event: KeyboardEvent): void => {
    const commit = this.displayMode ? isModEnter(event) : event.key === 'Enter';
    if (commit) {
      event.preventDefault();
      this.stopEditing(true, true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      this.stopEditing(false, true);
    }
  };

  private readonly onFieldBlur = (): void => {
    this.stopEditing(true, false);
  };

  private stopEditing(commit: boolean, refocus: boolean): void {
    const field = this.field;
    if (!field || this.destroyed) return;
    this.field = null;
    (field as HTMLElement).removeEventListener('blur', this.onFieldBlur);
    field.remove();
    this.output.hidden = false;
    this.dom.classList.remove('is-editing');
    const value = field.value;
    if (commit && value.trim() === '') {
      // Clearing a formula removes it rather than storing an empty one.
      deleteViewNode(this.editor, this.getPos, this.node.type.name);
      if (refocus) this.editor.commands.focus();
      return;
    }
    if (commit && value !== this.latex) {
      setNodeAttributes(this.editor, this.getPos, this.node.type.name, { latex: value });
    }
    this.render();
    if (refocus) focusAfterViewNode(this.editor, this.getPos);
  }
}
