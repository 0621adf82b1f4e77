import type { NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { createPreviewCard, placePreviewCard } from './wikiLinkPreview';
import { findNoteByTitle, type WikiLinkNote, type WikiLinkNoteSource } from './wikiLinkNotes';

const HOVER_DELAY_MS = 300;
const HANDLED_EVENTS = new Set(['mousedown', 'mouseup', 'click', 'dblclick', 'pointerdown', 'pointerup']);

/**
 * Wikilink view: a link to the note of that title (ignoring case) or, dimmed with a dashed
 * underline, to a missing one. A click opens or creates the note and never reaches the editor;
 * resting on a resolved link for 300 ms shows its preview card.
 */
export class WikiLinkView implements NodeView {
  readonly dom: HTMLAnchorElement;
  private node: PMNode;
  private hoverTimer: ReturnType<typeof setTimeout> | undefined;
  private card: HTMLElement | null = null;
  private readonly unsubscribe: (() => void) | undefined;

  constructor(
    props: NodeViewRendererProps,
    private readonly notes: WikiLinkNoteSource | null,
  ) {
    this.node = props.node;
    this.dom = document.createElement('a');
    this.dom.className = 'wikilink';
    this.dom.setAttribute('data-wikilink', '');
    this.dom.addEventListener('click', this.onClick);
    this.dom.addEventListener('mousedown', this.onMouseDown);
    this.dom.addEventListener('mouseenter', this.onEnter);
    this.dom.addEventListener('mouseleave', this.onLeave);
    this.unsubscribe = notes?.subscribe?.(() => this.apply());
    this.apply();
  }

  get title(): string {
    return String(this.node.attrs.linkedTitle ?? '');
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.apply();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('is-selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('is-selected');
  }

  stopEvent(event: Event): boolean {
    return HANDLED_EVENTS.has(event.type);
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.unsubscribe?.();
    this.hideCard();
    this.dom.removeEventListener('click', this.onClick);
    this.dom.removeEventListener('mousedown', this.onMouseDown);
    this.dom.removeEventListener('mouseenter', this.onEnter);
    this.dom.removeEventListener('mouseleave', this.onLeave);
  }

  private target(): WikiLinkNote | undefined {
    return this.notes ? findNoteByTitle(this.notes.getNotes(), this.title) : undefined;
  }

  private apply(): void {
    const title = this.title;
    const found = this.target() !== undefined;
    this.dom.textContent = title;
    this.dom.setAttribute('data-wikilink-title', title);
    this.dom.classList.toggle('is-missing', !found);
    this.dom.title = found ? '' : `Create note "${title}"`;
  }

  private readonly onMouseDown = (event: MouseEvent): void => {
    // Keep the editor's selection and focus where they are.
    if (event.button === 0) event.preventDefault();
  };

  private readonly onClick = (event: MouseEvent): void => {
    event.preventDefault();
    if (event.button !== 0 || !this.notes) return;
    this.hideCard();
    const note = this.target();
    if (note) this.notes.openNote(note);
    else if (this.title.trim()) void this.notes.createNote(this.title);
  };

  private readonly onEnter = (): void => {
    clearTimeout(this.hoverTimer);
    this.hoverTimer = setTimeout(() => this.showCard(), HOVER_DELAY_MS);
  };

  private readonly onLeave = (): void => {
    this.hideCard();
  };

  private showCard(): void {
    const note = this.target();
    if (!note || !this.dom.isConnected) return;
    this.hideCard();
    const card = createPreviewCard(note, this.notes?.getFolderName);
    card.style.visibility = 'hidden';
    document.body.appendChild(card);
    const rect = this.dom.getBoundingClientRect();
    const place = placePreviewCard(rect, card.offsetWidth, {
      width: window.innerWidth,
      height: window.innerHeight,
    });
    card.style.top = `${place.top}px`;
    card.style.left = `${place.left}px`;
    card.style.visibility = '';
    this.card = card;
  }

  private hideCard(): void {
    clearTimeout(this.hoverTimer);
    this.hoverTimer = undefined;
    this.card?.remove();
    this.card = null;
  }
}
