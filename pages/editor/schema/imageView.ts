import { ResizableNodeView, type NodeViewRendererProps } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { AttachmentUrlCache } from './attachmentUrls';
import { setNodeAttributes } from './nodeViewCommands';

const MIN_SIZE = 50;
const COPIED_ATTRIBUTES = ['alt', 'title'] as const;

/**
 * Image node view: the `img` inside a resize frame that keeps the aspect ratio. Attachment paths
 * are shown through the editor's object-URL cache. The frame stays hidden until the image loads.
 */
export class ImageView implements NodeView {
  readonly frame: ResizableNodeView;
  private readonly img: HTMLImageElement;
  private node: PMNode;
  private shownSrc: string | null = null;
  private destroyed = false;

  constructor(
    props: NodeViewRendererProps,
    private readonly urls: AttachmentUrlCache,
  ) {
    const { editor, getPos } = props;
    this.node = props.node;
    this.img = document.createElement('img');
    this.img.draggable = false;
    this.img.addEventListener('load', this.reveal);
    this.copyAttributes();

    this.frame = new ResizableNodeView({
      element: this.img,
      editor,
      node: this.node,
      getPos,
      onCommit: (width, height) => {
        setNodeAttributes(editor, getPos, this.node.type.name, {
          width: Math.round(width),
          height: Math.round(height),
        });
      },
      onUpdate: (node) => this.update(node),
      options: {
        directions: ['bottom-right', 'bottom-left', 'top-right', 'top-left'],
        min: { width: MIN_SIZE, height: MIN_SIZE },
        preserveAspectRatio: true,
        className: {
          container: 'image-frame',
          wrapper: 'image-frame-wrapper',
          handle: 'image-frame-handle',
          resizing: 'is-resizing',
        },
      },
    });
    this.frame.dom.style.visibility = 'hidden';
    this.showSource(this.node.attrs.src);
  }

  get dom(): HTMLElement {
    return this.frame.dom;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.copyAttributes();
    this.applySize();
    if (node.attrs.src !== this.shownSrc) this.showSource(node.attrs.src);
    return true;
  }

  selectNode(): void {
    this.frame.dom.classList.add('ProseMirror-selectednode');
  }

  deselectNode(): void {
    this.frame.dom.classList.remove('ProseMirror-selectednode');
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.destroyed = true;
    this.img.removeEventListener('load', this.reveal);
    this.frame.destroy();
  }

  private copyAttributes(): void {
    for (const name of COPIED_ATTRIBUTES) {
      const value = this.node.attrs[name];
      if (value == null || value === '') this.img.removeAttribute(name);
      else this.img.setAttribute(name, String(value));
    }
  }

  private applySize(): void {
    const { width, height } = this.node.attrs;
    this.img.style.width = width ? `${width}px` : '';
    this.img.style.height = height ? `${height}px` : '';
  }

  private showSource(src: unknown): void {
    const source = typeof src === 'string' ? src : '';
    this.shownSrc = source;
    if (!source) {
      this.img.removeAttribute('src');
      return;
    }
    if (!AttachmentUrlCache.isAttachmentPath(source)) {
      this.img.src = source;
      this.revealIfLoaded();
      return;
    }
    const cached = this.urls.peek(source);
    if (cached) {
      this.img.src = cached;
      this.revealIfLoaded();
      return;
    }
    this.img.removeAttribute('src');
    void this.urls.resolve(source).then((url) => {
      if (!url || this.destroyed || this.shownSrc !== source) return;
      this.img.src = url;
    });
  }

  private revealIfLoaded(): void {
    if (this.img.complete && this.img.naturalWidth > 0) this.reveal();
  }

  private readonly reveal = (): void => {
    this.frame.dom.style.visibility = '';
  };
}
