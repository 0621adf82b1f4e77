import { Extension } from '@tiptap/core';
import { tokenize } from 'linkifyjs';

/**
 * The link mark finds addresses with linkify, which builds its scanner on first use (tens of
 * milliseconds) and is reset whenever an editor is destroyed: without this, the first space
 * typed in every opened note would wait for it. Built in idle time instead, once the link mark
 * has registered its protocols.
 */
export const LinkAutolinkWarmup = Extension.create({
  name: 'linkAutolinkWarmup',

  onCreate() {
    const { editor } = this;
    const warm = () => {
      if (!editor.isDestroyed) tokenize('');
    };
    if (typeof requestIdleCallback === 'function') requestIdleCallback(warm, { timeout: 2000 });
    else setTimeout(warm, 200);
  },
});
