// The commands of the slash menu, in menu order, and how a query picks them.
import type { ChainedCommands, Editor, Range } from '@tiptap/core';
import { DEFAULT_TOGGLE_TITLE, type CalloutType, type DividerStyle } from '../schema';

export interface SlashCommand {
  label: string;
  description: string;
  keywords: readonly string[];
  category: string;
  /** Applied after the typed `/query` was deleted, at the cursor. */
  apply: (chain: ChainedCommands) => ChainedCommands;
}

const callout = (type: CalloutType) => (chain: ChainedCommands) =>
  chain.insertContent({ type: 'callout', attrs: { type }, content: [{ type: 'paragraph' }] });

const divider = (dividerStyle: DividerStyle) => (chain: ChainedCommands) => chain.setHorizontalRule({ dividerStyle });

export const STARTER_DIAGRAM = 'graph TD\n    A[Start] --> B[End]';
export const STARTER_FORMULA = 'E = mc^2';

export const SLASH_COMMANDS: readonly SlashCommand[] = [
  { label: 'Heading 1', description: 'Large heading', keywords: ['h1', 'title', 'heading'], category: 'Text', apply: (c) => c.setHeading({ level: 1 }) },
  { label: 'Heading 2', description: 'Medium heading', keywords: ['h2', 'subtitle'], category: 'Text', apply: (c) => c.setHeading({ level: 2 }) },
  { label: 'Heading 3', description: 'Small heading', keywords: ['h3'], category: 'Text', apply: (c) => c.setHeading({ level: 3 }) },
  { label: 'Bullet List', description: 'Unordered list', keywords: ['ul', 'unordered', 'bullet'], category: 'Lists', apply: (c) => c.toggleBulletList() },
  { label: 'Ordered List', description: 'Numbered list', keywords: ['ol', 'numbered', 'ordered'], category: 'Lists', apply: (c) => c.toggleOrderedList() },
  { label: 'Task List', description: 'Checklist with checkboxes', keywords: ['todo', 'task', 'check'], category: 'Lists', apply: (c) => c.toggleTaskList() },
  { label: 'Blockquote', description: 'Quoted text', keywords: ['quote', 'blockquote'], category: 'Blocks', apply: (c) => c.toggleBlockquote() },
  { label: 'Code Block', description: 'Fenced code block', keywords: ['code', 'pre', 'fenced'], category: 'Blocks', apply: (c) => c.toggleCodeBlock() },
  {
    label: 'Toggle Block',
    description: 'Collapsible section',
    keywords: ['toggle', 'collapse', 'details', 'accordion'],
    category: 'Blocks',
    apply: (c) => c.insertContent({ type: 'toggleBlock', attrs: { title: DEFAULT_TOGGLE_TITLE, open: true }, content: [{ type: 'paragraph' }] }),
  },
  { label: 'Note Callout', description: 'Informational callout', keywords: ['callout', 'note', 'info'], category: 'Blocks', apply: callout('note') },
  { label: 'Tip Callout', description: 'Helpful suggestion', keywords: ['callout', 'tip', 'hint'], category: 'Blocks', apply: callout('tip') },
  { label: 'Warning Callout', description: 'Proceed with caution', keywords: ['callout', 'warning', 'alert'], category: 'Blocks', apply: callout('warning') },
  { label: 'Important Callout', description: 'Key information', keywords: ['callout', 'important'], category: 'Blocks', apply: callout('important') },
  { label: 'Caution Callout', description: 'Potential danger', keywords: ['callout', 'caution', 'danger'], category: 'Blocks', apply: callout('caution') },
  { label: 'Table', description: '3x3 table with header', keywords: ['table', 'grid'], category: 'Embeds', apply: (c) => c.insertTable({ rows: 3, cols: 3, withHeaderRow: true }) },
  {
    label: 'Mermaid Diagram',
    description: 'Flowchart / diagram',
    keywords: ['mermaid', 'diagram', 'flowchart', 'chart'],
    category: 'Embeds',
    apply: (c) => c.insertContent({ type: 'mermaidBlock', attrs: { code: STARTER_DIAGRAM } }),
  },
  {
    label: 'Math Block',
    description: 'LaTeX math equation',
    keywords: ['math', 'latex', 'equation', 'formula'],
    category: 'Embeds',
    apply: (c) => c.insertContent({ type: 'mathBlock', attrs: { latex: STARTER_FORMULA } }),
  },
  { label: 'Divider', description: 'Horizontal rule', keywords: ['hr', 'divider', 'line', 'separator'], category: 'Dividers', apply: divider('solid') },
  { label: 'Dashed Divider', description: 'Dashed line', keywords: ['hr', 'divider', 'dashed'], category: 'Dividers', apply: divider('dashed') },
  { label: 'Dotted Divider', description: 'Dotted line', keywords: ['hr', 'divider', 'dotted'], category: 'Dividers', apply: divider('dotted') },
  { label: 'Thick Divider', description: 'Heavy line', keywords: ['hr', 'divider', 'thick', 'heavy'], category: 'Dividers', apply: divider('thick') },
  { label: 'Double Divider', description: 'Double line', keywords: ['hr', 'divider', 'double'], category: 'Dividers', apply: divider('double') },
];

/** The commands a query shows: label or a keyword containing it, letter case ignored. */
export function filterSlashCommands(query: string, commands: readonly SlashCommand[] = SLASH_COMMANDS): SlashCommand[] {
  const q = query.toLowerCase();
  if (!q) return [...commands];
  return commands.filter((command) => command.label.toLowerCase().includes(q) || command.keywords.some((k) => k.includes(q)));
}

export interface SlashGroup {
  category: string;
  /** Each with its index in the shown list (the selection counts across groups). */
  items: { command: SlashCommand; index: number }[];
}

/** A new group wherever the category changes from the previous command. */
export function groupSlashCommands(commands: readonly SlashCommand[]): SlashGroup[] {
  const groups: SlashGroup[] = [];
  commands.forEach((command, index) => {
    const last = groups[groups.length - 1];
    if (last && last.category === command.category) last.items.push({ command, index });
    else groups.push({ category: command.category, items: [{ command, index }] });
  });
  return groups;
}

/** Deletes the typed `/query` and applies the command there. */
export function runSlashCommand(editor: Editor, command: SlashCommand, range: Range): void {
  command.apply(editor.chain().focus().deleteRange(range)).run();
}
