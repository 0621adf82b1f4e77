import { Node } from '@tiptap/core';
import { rawBlockDom } from './rawHtmlView';
import './rawSource.css';

/**
 * Source kept as written (an HTML comment or block the editor cannot hold, link definitions):
 * `<div data-raw-html="SOURCE"></div>`. Shown, moved and deleted as one piece.
 */
export const RawHtmlBlock = Node.create({
  name: 'rawHtmlBlock',

  group: 'block',
  atom: true,
  selectable: true,
  draggable: true,

  addAttributes() {
    return {
      source: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-raw-html') ?? '',
        renderHTML: (attributes) => ({ 'data-raw-html': String(attributes.source ?? '') }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-raw-html]', priority: 70 }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', HTMLAttributes];
  },

  renderText({ node }) {
    return String(node.attrs.source);
  },

  addNodeView() {
    return ({ node }) => ({ dom: rawBlockDom(String(node.attrs.source)) });
  },
});
