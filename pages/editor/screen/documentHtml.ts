import type { Editor } from '@tiptap/core';
import { DOMSerializer, Fragment, type Node, type Schema } from '@tiptap/pm/model';
import { createBlockHtml, type BlockHtml } from './blockHtml';

/**
 * `editor.getHTML()` for a save, serialising only the top-level blocks that changed since the
 * last call: a transaction keeps the blocks it did not touch as the same node objects, so their
 * HTML is remembered per node. The result is the same string as `getHTML()`; top-level blocks
 * carry no marks, so serialising them apart joins up to the whole. A block is written as a string
 * where that gives the same bytes, so the first save of a large note builds no DOM for it.
 */
export function createDocumentHtml(): (editor: Editor) => string {
  let schema: Schema | null = null;
  let blocks = new WeakMap<Node, string>();
  let asString: BlockHtml | null = null;
  let container: HTMLElement | null = null;

  const blockHtml = (serializer: DOMSerializer, block: Node): string => {
    const html = asString?.(block);
    if (html != null) return html;
    container ??= document.implementation.createHTMLDocument().createElement('div');
    container.appendChild(serializer.serializeFragment(Fragment.from(block), { document: container.ownerDocument }));
    const dom = container.innerHTML;
    container.replaceChildren();
    return dom;
  };

  return (editor) => {
    if (editor.schema !== schema) {
      schema = editor.schema;
      blocks = new WeakMap();
      asString = null;
    }
    const serializer = DOMSerializer.fromSchema(editor.schema);
    asString ??= createBlockHtml(serializer);
    let html = '';
    editor.state.doc.forEach((block) => {
      let text = blocks.get(block);
      if (text === undefined) {
        text = blockHtml(serializer, block);
        blocks.set(block, text);
      }
      html += text;
    });
    return html;
  };
}
