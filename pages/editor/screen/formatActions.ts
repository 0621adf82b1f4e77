/** The heading and mark buttons shared by the formatting bar and the selection menu. */
import type { Editor } from '@tiptap/core';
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
}

const heading = (level: 1 | 2 | 3, Icon: FormatAction['Icon']): FormatAction => ({
  id: `h${level}`,
  label: `Heading ${level}`,
  Icon,
  isActive: (editor) => editor.isActive('heading', { level }),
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

export const LIST_ACTIONS: FormatAction[] = [
  { id: 'bulletList', label: 'Bullet List', Icon: BulletListIcon, isActive: (e) => e.isActive('bulletList'), run: (e) => e.chain().focus().toggleBulletList().run() },
  { id: 'orderedList', label: 'Ordered List', Icon: OrderedListIcon, isActive: (e) => e.isActive('orderedList'), run: (e) => e.chain().focus().toggleOrderedList().run() },
  { id: 'taskList', label: 'Task List', Icon: TaskListIcon, isActive: (e) => e.isActive('taskList'), run: (e) => e.chain().focus().toggleTaskList().run() },
];

export const BLOCK_ACTIONS: FormatAction[] = [
  { id: 'blockquote', label: 'Blockquote', Icon: QuoteIcon, isActive: (e) => e.isActive('blockquote'), run: (e) => e.chain().focus().toggleBlockquote().run() },
  { id: 'codeBlock', label: 'Code Block', Icon: CodeBlockIcon, isActive: (e) => e.isActive('codeBlock'), run: (e) => e.chain().focus().toggleCodeBlock().run() },
];

/** Which of the given actions are active, as one string: cheap to compare after every transaction. */
export function activeKey(editor: Editor, actions: readonly FormatAction[]): string {
  return actions.map((action) => (action.isActive(editor) ? '1' : '0')).join('');
}
