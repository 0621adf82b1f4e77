import { Extension, getAttributes } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { externalLinkAddress, headingSlug } from './headingSlug';

export interface LinkClickHandlerOptions {
  /** Opens an external address. Default: a new window without opener access. */
  openExternal: (url: string) => void;
}

function openInNewWindow(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** Scrolls to the first heading whose slug equals the anchor. */
function jumpToHeading(view: EditorView, anchor: string): void {
  let wanted = anchor;
  try {
    wanted = decodeURIComponent(anchor);
  } catch {
    // keep the anchor as written
  }
  let target: number | null = null;
  view.state.doc.descendants((node, pos) => {
    if (target !== null) return false;
    if (node.type.name === 'heading' && headingSlug(node.textContent) === wanted) target = pos;
    return !node.isTextblock;
  });
  if (target === null) return;
  const dom = view.nodeDOM(target);
  if (dom instanceof HTMLElement) dom.scrollIntoView({ behavior: 'smooth', block: 'start' });
}

/**
 * Primary clicks on links: `#anchor` scrolls to the matching heading, anything else opens in a
 * new window (with `https://` put in front of addresses without a web or mail scheme).
 */
export const LinkClickHandler = Extension.create<LinkClickHandlerOptions>({
  name: 'linkClickHandler',

  addOptions() {
    return { openExternal: openInNewWindow };
  },

  addProseMirrorPlugins() {
    const { openExternal } = this.options;
    return [
      new Plugin({
        key: new PluginKey('linkClickHandler'),
        props: {
          handleClick(view, _pos, event) {
            if (event.button !== 0) return false;
            const anchor = (event.target as Element | null)?.closest?.('a');
            if (!anchor || !view.dom.contains(anchor)) return false;
            const href = anchor.getAttribute('href') || getAttributes(view.state, 'link').href;
            if (typeof href !== 'string' || href === '') return false;
            event.preventDefault();
            if (href.startsWith('#')) jumpToHeading(view, href.slice(1));
            else openExternal(externalLinkAddress(href));
            return true;
          },
        },
      }),
    ];
  },
});
