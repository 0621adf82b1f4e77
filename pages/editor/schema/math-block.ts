import { InputRule, Node } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { DEFAULT_LATEX, latexFromElement } from './math-inline';
import { MathView } from './mathView';
import './math.css';

/** `$$latex$$` typed as the whole paragraph (no `$` inside). */
export const MATH_BLOCK_INPUT_REGEX = /^\$\$([^$]+)\$\$$/;

/** Display TeX formula: `<div data-math-block>LaTeX</div>`. */
export const MathBlock = Node.create({
  name: 'mathBlock',

  group: 'block',
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      latex: {
        default: DEFAULT_LATEX,
        parseHTML: latexFromElement,
        renderHTML: () => ({}),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-math-block]', priority: 60 }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return ['div', { ...HTMLAttributes, 'data-math-block': '' }, String(node.attrs.latex)];
  },

  renderText({ node }) {
    return `$$${node.attrs.latex}$$`;
  },

  addNodeView() {
    return (props) => new MathView(props, true);
  },

  addInputRules() {
    return [
      new InputRule({
        find: MATH_BLOCK_INPUT_REGEX,
        handler: ({ state, range, match }) => {
          const $start = state.doc.resolve(range.from);
          const paragraph = $start.parent;
          const index = $start.index(-1);
          if (
            paragraph.type.name !== 'paragraph' ||
            range.to !== $start.end() ||
            !$start.node(-1).canReplaceWith(index, index + 1, this.type)
          ) {
            return null;
          }
          const { tr } = state;
          const math = this.type.create({ latex: match[1].trim() });
          const from = $start.before();
          tr.replaceWith(from, $start.after(), math);
          // Continue writing below the formula: the next block when it is a textblock, else a new paragraph.
          const after = from + math.nodeSize;
          const next = tr.doc.resolve(after).nodeAfter;
          if (!next || !next.isTextblock) {
            tr.insert(after, state.schema.nodes.paragraph.create());
          }
          tr.setSelection(TextSelection.create(tr.doc, after + 1));
        },
      }),
    ];
  },
});
