import { Node } from '@tiptap/core';
import './footnote.css';

/** Footnote reference `[^label]`: `<sup data-footnote-ref data-footnote-label="label">label</sup>`. */
export const FootnoteReference = Node.create({
  name: 'footnoteReference',

  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      label: {
        default: '1',
        parseHTML: (element) => element.getAttribute('data-footnote-label') || element.textContent || '1',
        renderHTML: (attributes) => ({ 'data-footnote-label': String(attributes.label) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'sup[data-footnote-ref]', priority: 60 }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return ['sup', { ...HTMLAttributes, 'data-footnote-ref': '' }, String(node.attrs.label)];
  },

  renderText({ node }) {
    return `[^${node.attrs.label}]`;
  },
});
