import { Node } from '@tiptap/core';
import { ToggleView } from './toggleView';
import './toggle.css';

export const DEFAULT_TOGGLE_TITLE = 'Toggle';

/**
 * Collapsible block with a title:
 * `<div data-toggle-block data-toggle-title="T" data-toggle-open="true">…blocks…</div>`.
 * A closed toggle only hides its content; the content stays in the document.
 */
export const ToggleBlock = Node.create({
  name: 'toggleBlock',

  group: 'block',
  content: 'block+',

  addAttributes() {
    return {
      title: {
        default: DEFAULT_TOGGLE_TITLE,
        parseHTML: (element) => element.getAttribute('data-toggle-title') ?? DEFAULT_TOGGLE_TITLE,
        renderHTML: (attributes) => ({ 'data-toggle-title': String(attributes.title ?? '') }),
      },
      open: {
        default: true,
        parseHTML: (element) => element.getAttribute('data-toggle-open') !== 'false',
        renderHTML: (attributes) => ({ 'data-toggle-open': attributes.open === false ? 'false' : 'true' }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-toggle-block]', priority: 60 }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', { 'data-toggle-block': '', ...HTMLAttributes }, 0];
  },

  addNodeView() {
    return (props) => new ToggleView(props);
  },
});
