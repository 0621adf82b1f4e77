import type { Attributes } from '@tiptap/core';
import { TableCell as TiptapTableCell } from '@tiptap/extension-table';

/** Table cell with `colspan`, `rowspan` and `colwidth`; column alignment is not kept by notes. */
export const TableCell = TiptapTableCell.extend({
  addAttributes() {
    const attributes: Attributes = { ...this.parent?.() };
    delete attributes.align;
    return attributes;
  },
});
