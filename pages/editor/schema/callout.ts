import { Node } from '@tiptap/core';
import { CalloutView } from './calloutView';
import { toCalloutType, type CalloutType } from './calloutTypes';
import './callout.css';

/** Callout box of a type: `<div data-callout data-callout-type="tip">…blocks…</div>`. */
export const Callout = Node.create({
  name: 'callout',

  group: 'block',
  content: 'block+',

  addAttributes() {
    return {
      type: {
        default: 'note' as CalloutType,
        parseHTML: (element) => toCalloutType(element.getAttribute('data-callout-type')),
        renderHTML: (attributes) => ({ 'data-callout-type': toCalloutType(attributes.type) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-callout]', priority: 60 }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', { 'data-callout': '', ...HTMLAttributes }, 0];
  },

  addNodeView() {
    return (props) => new CalloutView(props);
  },
});
