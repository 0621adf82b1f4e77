import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import { useState, type ReactNode } from 'react';
import { CALLOUT_ITEMS, DIAGRAM_ITEMS, DIVIDER_ITEMS } from './insertItems';
import { CalloutTypeIcon } from './CalloutTypeIcon';
import { insertCallout, insertDiagram, insertDivider, insertMath, insertTable, insertToggle } from './editorCommands';
import { activeKey, BLOCK_ACTIONS, HEADING_ACTIONS, LIST_ACTIONS, MARK_ACTIONS, type FormatAction } from './formatActions';
import { InsertMenu } from './InsertMenu';
import { LinkDialog } from './LinkDialog';
import { ToolbarButton } from './ToolbarButton';
import { CalloutIcon, DiagramIcon, DividerIcon, LinkIcon, MathIcon, TableIcon, ToggleIcon } from './toolbarIcons';

const GROUPS: FormatAction[][] = [HEADING_ACTIONS, MARK_ACTIONS, LIST_ACTIONS, BLOCK_ACTIONS];
const ALL_ACTIONS = GROUPS.flat();

export interface FormattingBarProps {
  editor: Editor;
  /** The AI action menu, once AI assistance is part of the app. */
  aiActionMenu?: ReactNode;
}

/** The Rich Text formatting bar: headings, marks, lists, blocks and the insert buttons. */
export function FormattingBar({ editor, aiActionMenu }: FormattingBarProps) {
  const [linkOpen, setLinkOpen] = useState(false);
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) => ({ actions: activeKey(current, ALL_ACTIONS), link: current.isActive('link') }),
    equalityFn: (a, b) => a.actions === b?.actions && a.link === b?.link,
  });
  let index = 0;

  return (
    <div className="formatting-bar" role="toolbar" aria-label="Formatting">
      {GROUPS.map((group, g) => (
        <span key={g} className="toolbar-group">
          {g > 0 && <span className="toolbar-separator" aria-hidden="true" />}
          {group.map((action) => {
            const on = active.actions[index++] === '1';
            return (
              <ToolbarButton key={action.id} label={action.label} active={on} onClick={() => action.run(editor)}>
                <action.Icon />
              </ToolbarButton>
            );
          })}
        </span>
      ))}
      <span className="toolbar-group">
        <span className="toolbar-separator" aria-hidden="true" />
        <ToolbarButton label="Insert Link" active={active.link} onClick={() => setLinkOpen(true)}>
          <LinkIcon />
        </ToolbarButton>
        <ToolbarButton label="Insert Table" onClick={() => insertTable(editor)}>
          <TableIcon />
        </ToolbarButton>
        <ToolbarButton label="Insert Math" onClick={() => insertMath(editor)}>
          <MathIcon />
        </ToolbarButton>
        <InsertMenu label="Insert Divider" icon={<DividerIcon />} items={DIVIDER_ITEMS} onChoose={(style) => insertDivider(editor, style)} />
        <ToolbarButton label="Insert Toggle Block" onClick={() => insertToggle(editor)}>
          <ToggleIcon />
        </ToolbarButton>
        <InsertMenu label="Insert Diagram" icon={<DiagramIcon />} items={DIAGRAM_ITEMS} onChoose={(code) => insertDiagram(editor, code)} />
        <InsertMenu
          label="Insert Callout"
          icon={<CalloutIcon />}
          items={CALLOUT_ITEMS}
          itemIcon={(type) => <CalloutTypeIcon type={type} />}
          onChoose={(type) => insertCallout(editor, type)}
        />
      </span>
      {aiActionMenu && (
        <span className="toolbar-group">
          <span className="toolbar-separator" aria-hidden="true" />
          {aiActionMenu}
        </span>
      )}
      <LinkDialog editor={editor} open={linkOpen} onClose={() => setLinkOpen(false)} />
    </div>
  );
}
