import { InputRule, Node } from '@tiptap/core';
import type { WikiLinkNoteSource } from './wikiLinkNotes';
import { WikiLinkView } from './wikiLinkView';
import './wikilink.css';

/** `[[title]]` typed in running text; the title runs to the first `]`. */
export const WIKILINK_INPUT_REGEX = /\[\[([^\]]+)\]\]$/;

export interface WikiLinkOptions {
  /** Note lookup, open and create; without it links draw as missing and clicks do nothing. */
  notes: WikiLinkNoteSource | null;
}

/** Link to a note by title: `<a data-wikilink data-wikilink-title="T">T</a>`. */
export const WikiLink = Node.create<WikiLinkOptions>({
  name: 'wikiLink',

  addOptions() {
    return { notes: null };
  },

  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,

  addAttributes() {
    return {
      linkedTitle: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-wikilink-title') ?? element.textContent ?? '',
        renderHTML: (attributes) => ({ 'data-wikilink-title': String(attributes.linkedTitle ?? '') }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'a[data-wikilink]', priority: 60 }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return ['a', { 'data-wikilink': '', ...HTMLAttributes }, String(node.attrs.linkedTitle ?? '')];
  },

  renderText({ node }) {
    return `[[${node.attrs.linkedTitle}]]`;
  },

  addNodeView() {
    return (props) => new WikiLinkView(props, this.options.notes);
  },

  addInputRules() {
    return [
      new InputRule({
        find: WIKILINK_INPUT_REGEX,
        handler: ({ state, range, match }) => {
          state.tr.replaceWith(range.from, range.to, this.type.create({ linkedTitle: match[1] }));
        },
      }),
    ];
  },
});
