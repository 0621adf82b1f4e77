import { Node } from '@tiptap/core';
import { rawInlineDom } from './rawHtmlView';
import './rawSource.css';

/** One inline tag or comment kept as written: `<span data-raw-html="SOURCE"></span>`. */
export const RawHtmlInline = Node.create({
  name: 'rawHtmlInline',

  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,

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
    return [{ tag: 'span[data-raw-html]', priority: 70 }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['span', HTMLAttributes];
  },

  renderText({ node }) {
    return String(node.attrs.source);
  },

  addNodeView() {
    return ({ node }) => ({ dom: rawInlineDom(String(node.attrs.source)) });
  },
});
