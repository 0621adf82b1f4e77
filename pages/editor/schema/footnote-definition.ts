import { Node } from '@tiptap/core';
import './footnote.css';

/** Footnote text `[^label]: …`: `<div data-footnote-definition data-footnote-label="label">…</div>`. */
export const FootnoteDefinition = Node.create({
  name: 'footnoteDefinition',

  group: 'block',
  content: 'block+',
  defining: true,

  addAttributes() {
    return {
      label: {
        default: '1',
        parseHTML: (element) => element.getAttribute('data-footnote-label') || '1',
        renderHTML: (attributes) => ({ 'data-footnote-label': String(attributes.label) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-footnote-definition]', priority: 60 }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', { ...HTMLAttributes, 'data-footnote-definition': '' }, 0];
  },
});
