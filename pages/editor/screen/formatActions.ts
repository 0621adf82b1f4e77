/** The heading and mark buttons shared by the formatting bar and the selection menu. */
import { objectIncludes, type Editor } from '@tiptap/core';
import type { ComponentType } from 'react';
import {
  BoldIcon,
  BulletListIcon,
  CodeBlockIcon,
  CodeIcon,
  Heading1Icon,
  Heading2Icon,
  Heading3Icon,
  ItalicIcon,
  OrderedListIcon,
  QuoteIcon,
  StrikeIcon,
  TaskListIcon,
  UnderlineIcon,
} from './toolbarIcons';

export interface FormatAction {
  id: string;
  label: string;
  Icon: ComponentType<{ size?: number }>;
  isActive: (editor: Editor) => boolean;
  run: (editor: Editor) => void;
  /** The block node whose presence around the selection makes the action active. */
  node?: { name: string; attrs?: Record<string, unknown> };
}

const heading = (level: 1 | 2 | 3, Icon: FormatAction['Icon']): FormatAction => ({
  id: `h${level}`,
  label: `Heading ${level}`,
  Icon,
  isActive: (editor) => editor.isActive('heading', { level }),
  node: { name: 'heading', attrs: { level } },
  run: (editor) => editor.chain().focus().toggleHeading({ level }).run(),
});

export const HEADING_ACTIONS: FormatAction[] = [
  heading(1, Heading1Icon),
  heading(2, Heading2Icon),
  heading(3, Heading3Icon),
];

export const MARK_ACTIONS: FormatAction[] = [
  { id: 'bold', label: 'Bold', Icon: BoldIcon, isActive: (e) => e.isActive('bold'), run: (e) => e.chain().focus().toggleBold().run() },
  { id: 'italic', label: 'Italic', Icon: ItalicIcon, isActive: (e) => e.isActive('italic'), run: (e) => e.chain().focus().toggleItalic().run() },
  { id: 'underline', label: 'Underline', Icon: UnderlineIcon, isActive: (e) => e.isActive('underline'), run: (e) => e.chain().focus().toggleUnderline().run() },
  { id: 'strike', label: 'Strikethrough', Icon: StrikeIcon, isActive: (e) => e.isActive('strike'), run: (e) => e.chain().focus().toggleStrike().run() },
  { id: 'code', label: 'Code', Icon: CodeIcon, isActive: (e) => e.isActive('code'), run: (e) => e.chain().focus().toggleCode().run() },
];

/** An action that wraps or turns the selection into the node named `id`. */
const block = (id: string, label: string, Icon: FormatAction['Icon'], run: FormatAction['run']): FormatAction => ({
  id,
  label,
  Icon,
  isActive: (editor) => editor.isActive(id),
  node: { name: id },
  run,
});

export const LIST_ACTIONS: FormatAction[] = [
  block('bulletList', 'Bullet List', BulletListIcon, (e) => e.chain().focus().toggleBulletList().run()),
  block('orderedList', 'Ordered List', OrderedListIcon, (e) => e.chain().focus().toggleOrderedList().run()),
  block('taskList', 'Task List', TaskListIcon, (e) => e.chain().focus().toggleTaskList().run()),
];

export const BLOCK_ACTIONS: FormatAction[] = [
  block('blockquote', 'Blockquote', QuoteIcon, (e) => e.chain().focus().toggleBlockquote().run()),
  block('codeBlock', 'Code Block', CodeBlockIcon, (e) => e.chain().focus().toggleCodeBlock().run()),
];

/**
 * Which of the given actions are active, as one string: cheap to compare after every transaction.
 * With a cursor, a block action is active when a node around the cursor matches. `isActive` finds
 * the same, but walks the document from its start to the cursor to do so: once per button and
 * keystroke, which adds up in a long note.
 */
export function activeKey(editor: Editor, actions: readonly FormatAction[]): string {
  const { selection } = editor.state;
  const around = selection.empty ? Array.from({ length: selection.$from.depth }, (_, i) => selection.$from.node(i + 1)) : null;
  return actions
    .map((action) => {
      const { node } = action;
      const active =
        around && node
          ? around.some((n) => n.type.name === node.name && objectIncludes(n.attrs, node.attrs ?? {}, { strict: false }))
          : action.isActive(editor);
      return active ? '1' : '0';
    })
    .join('');
}
