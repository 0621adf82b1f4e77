import { canInsertNode, InputRule, Node } from '@tiptap/core';
import './divider.css';

export const DIVIDER_STYLES = ['solid', 'dashed', 'dotted', 'thick', 'double'] as const;
export type DividerStyle = (typeof DIVIDER_STYLES)[number];

/** `---`, `—-` (after typography turned `--` into a dash) or `___`, optional space, as the whole block. */
export const DIVIDER_INPUT_REGEX = /^(?:---|—-|___)\s?$/;

export function toDividerStyle(value: unknown): DividerStyle {
  return DIVIDER_STYLES.includes(value as DividerStyle) ? (value as DividerStyle) : 'solid';
}

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    styledHorizontalRule: {
      /** Replaces the selection with a divider and puts the cursor into a new paragraph after it. */
      setHorizontalRule: (options?: { dividerStyle?: DividerStyle }) => ReturnType;
    };
  }
}

/** Divider with a style (solid, dashed, dotted, thick, double): `<hr data-divider-style>`. */
export const HorizontalRule = Node.create({
  name: 'horizontalRule',

  group: 'block',
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      dividerStyle: {
        default: 'solid' as DividerStyle,
        parseHTML: (element) => toDividerStyle(element.getAttribute('data-divider-style')),
        renderHTML: (attributes) => ({ 'data-divider-style': toDividerStyle(attributes.dividerStyle) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'hr' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['hr', HTMLAttributes];
  },

  addCommands() {
    return {
      setHorizontalRule:
        (options: { dividerStyle?: DividerStyle } = {}) =>
        ({ state, chain }) => {
          if (!canInsertNode(state, state.schema.nodes[this.name])) return false;
          return chain()
            .insertContent([
              { type: this.name, attrs: { dividerStyle: toDividerStyle(options.dividerStyle) } },
              { type: 'paragraph' },
            ])
            .scrollIntoView()
            .run();
        },
    };
  },

  addInputRules() {
    return [
      new InputRule({
        find: DIVIDER_INPUT_REGEX,
        handler: ({ state, range }) => {
          const $start = state.doc.resolve(range.from);
          const index = $start.index(-1);
          if (
            $start.parent.type.name !== 'paragraph' ||
            range.to !== $start.end() ||
            !$start.node(-1).canReplaceWith(index, index, this.type)
          ) {
            return null;
          }
          const { tr } = state;
          const divider = this.type.create({ dividerStyle: 'solid' });
          // The paragraph keeps its place (now empty) after the divider and holds the cursor.
          tr.delete(range.from, range.to).insert($start.before(), divider);
        },
      }),
    ];
  },
});
