import { InputRule, Node } from '@tiptap/core';
import { MathView } from './mathView';
import './math.css';

export const DEFAULT_LATEX = 'x^2';

/** `$latex$` typed in running text, the opening `$` not preceded by another `$`. */
export const MATH_INLINE_INPUT_REGEX = /(?<!\$)\$([^$\n]+)\$$/;

/** LaTeX of a math element: its text, or the default for an empty element. */
export function latexFromElement(element: HTMLElement): string {
  const text = element.textContent ?? '';
  return text === '' ? DEFAULT_LATEX : text;
}

/** Inline TeX formula: `<span data-math-inline>LaTeX</span>`. */
export const MathInline = Node.create({
  name: 'mathInline',

  group: 'inline',
  inline: true,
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
    return [{ tag: 'span[data-math-inline]', priority: 60 }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return ['span', { ...HTMLAttributes, 'data-math-inline': '' }, String(node.attrs.latex)];
  },

  renderText({ node }) {
    return `$${node.attrs.latex}$`;
  },

  addNodeView() {
    return (props) => new MathView(props, false);
  },

  addInputRules() {
    return [
      new InputRule({
        find: MATH_INLINE_INPUT_REGEX,
        handler: ({ state, range, match }) => {
          state.tr.replaceWith(range.from, range.to, this.type.create({ latex: match[1] }));
        },
      }),
    ];
  },
});
