import { Image as TiptapImage, type ImageOptions as TiptapImageOptions } from '@tiptap/extension-image';
import { InputRule } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { AttachmentUrlCache, type ReadAttachment } from './attachmentUrls';
import { ImageView } from './imageView';
import './image.css';

/**
 * `![alt](src "title")` after a space or at the block start. The title quotes may already be
 * curly: typography turns straight quotes while they are typed.
 */
export const IMAGE_INPUT_REGEX = /(?:^|\s)(!\[([^\]]*)\]\((\S+?)(?:\s+["'“‘]([^"'“”‘’]*)["'”’])?\))$/;

/** `data:` addresses are never taken in (any letter case, leading spaces ignored as browsers do). */
export function isDataUrl(src: unknown): boolean {
  return typeof src === 'string' && /^\s*data:/i.test(src);
}

export interface ImageOptions extends TiptapImageOptions {
  /** Reads attachment bytes for `.scrivlo/attachments/...` sources. Default: none (such images stay empty). */
  readAttachment: ReadAttachment | null;
}

export interface ImageStorage {
  attachmentUrls: AttachmentUrlCache;
}

/** Inline image; attachment paths are shown through object URLs, with a resize frame. */
export const Image = TiptapImage.extend<ImageOptions, ImageStorage>({
  addOptions() {
    return {
      ...this.parent!(),
      inline: true,
      allowBase64: false,
      readAttachment: null,
    };
  },

  addStorage() {
    return { attachmentUrls: new AttachmentUrlCache(this.options.readAttachment) };
  },

  parseHTML() {
    return [
      {
        tag: 'img[src]',
        getAttrs: (element) => (isDataUrl(element.getAttribute('src')) ? false : null),
      },
    ];
  },

  addCommands() {
    return {
      setImage:
        (options) =>
        ({ commands }) =>
          !isDataUrl(options.src) && commands.insertContent({ type: this.name, attrs: options }),
    };
  },

  addNodeView() {
    return (props) => new ImageView(props, this.storage.attachmentUrls);
  },

  addInputRules() {
    return [
      new InputRule({
        find: IMAGE_INPUT_REGEX,
        handler: ({ state, range, match }) => {
          const [whole, markup, alt, src, title] = match;
          if (isDataUrl(src)) return null;
          const start = range.from + whole.length - markup.length;
          state.tr.replaceWith(start, range.to, this.type.create({ src, alt, title: title || null }));
        },
      }),
    ];
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('declineFileDrops'),
        props: {
          // Dropped files are uploaded by the window's drop handler; the editor must not also
          // insert what the drag carries alongside them (file paths as text, for instance).
          handleDrop: (_view, event) => (event.dataTransfer?.files.length ?? 0) > 0,
        },
      }),
    ];
  },

  onDestroy() {
    this.storage.attachmentUrls.clear();
  },
});
