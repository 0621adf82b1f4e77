import type { Editor } from '@tiptap/core';
import { Selection } from '@tiptap/pm/state';

export type GetPos = () => number | undefined;

/**
 * Merges attributes into the node a node view stands for, as one editor command (one undo step,
 * seen by every transaction listener). Does nothing when no node of that type is there any more
 * (a view that outlived its node must not write into whatever took its place).
 */
export function setNodeAttributes(
  editor: Editor,
  getPos: GetPos,
  typeName: string,
  attrs: Record<string, unknown>,
): boolean {
  const pos = getPos();
  if (typeof pos !== 'number' || editor.isDestroyed) return false;
  return editor.commands.command(({ tr }) => {
    const node = tr.doc.nodeAt(pos);
    if (!node || node.type.name !== typeName) return false;
    tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attrs });
    return true;
  });
}

/** Deletes the node a node view stands for, as one editor command. */
export function deleteViewNode(editor: Editor, getPos: GetPos, typeName: string): boolean {
  const pos = getPos();
  if (typeof pos !== 'number' || editor.isDestroyed) return false;
  return editor.commands.command(({ tr }) => {
    const node = tr.doc.nodeAt(pos);
    if (!node || node.type.name !== typeName) return false;
    tr.delete(pos, pos + node.nodeSize);
    return true;
  });
}

/** Puts the cursor just after the node of a node view (the next text position) and focuses the editor. */
export function focusAfterViewNode(editor: Editor, getPos: GetPos): void {
  const pos = getPos();
  if (typeof pos !== 'number' || editor.isDestroyed) return;
  editor
    .chain()
    .command(({ tr }) => {
      const node = tr.doc.nodeAt(pos);
      if (!node) return false;
      tr.setSelection(Selection.near(tr.doc.resolve(pos + node.nodeSize), 1));
      return true;
    })
    .focus()
    .run();
}

/** True for Enter with Command (macOS) or Control (elsewhere). */
export function isModEnter(event: KeyboardEvent): boolean {
  return event.key === 'Enter' && (event.metaKey || event.ctrlKey);
}
