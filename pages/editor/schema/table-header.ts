import type { Attributes } from '@tiptap/core';
import { TableHeader as TiptapTableHeader } from '@tiptap/extension-table';

/** Header cell with `colspan`, `rowspan` and `colwidth`; column alignment is not kept by notes. */
export const TableHeader = TiptapTableHeader.extend({
  addAttributes() {
    const attributes: Attributes = { ...this.parent?.() };
    delete attributes.align;
    return attributes;
  },
});
