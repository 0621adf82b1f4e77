import { Node } from '@tiptap/core';
import { MermaidView } from './mermaidView';
import './mermaid.css';

export const DEFAULT_DIAGRAM = 'graph LR\n  A --> B';

/** Mermaid diagram: `<div data-mermaid-block>source</div>`. */
export const MermaidBlock = Node.create({
  name: 'mermaidBlock',

  group: 'block',
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      code: {
        default: DEFAULT_DIAGRAM,
        parseHTML: (element) => {
          const text = element.textContent ?? '';
          return text === '' ? DEFAULT_DIAGRAM : text;
        },
        renderHTML: () => ({}),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-mermaid-block]', priority: 60 }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return ['div', { ...HTMLAttributes, 'data-mermaid-block': '' }, String(node.attrs.code)];
  },

  renderText({ node }) {
    return String(node.attrs.code);
  },

  addNodeView() {
    return (props) => new MermaidView(props);
  },
});
