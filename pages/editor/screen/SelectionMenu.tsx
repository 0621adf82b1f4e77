import type { Editor } from '@tiptap/core';
import { PluginKey } from '@tiptap/pm/state';
import { useEditorState } from '@tiptap/react';
import { BubbleMenu, type BubbleMenuProps } from '@tiptap/react/menus';
import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject, type ReactNode } from 'react';
import { CALLOUT_TYPE_INFO, CALLOUT_TYPES } from '../schema';
import { CalloutTypeIcon } from './CalloutTypeIcon';
import { applyLink, currentLinkAddress, removeLink, wrapInCallout } from './editorCommands';
import { activeKey, HEADING_ACTIONS, MARK_ACTIONS } from './formatActions';
import { ToolbarButton } from './ToolbarButton';
import { CalloutIcon, LinkIcon } from './toolbarIcons';

const ACTIONS = [...HEADING_ACTIONS, ...MARK_ACTIONS];
/** A press on the menu within this time keeps it open through the editor's blur. */
const RECENT_PRESS_MS = 300;
const BLUR_HIDE_DELAY_MS = 100;

export interface SelectionMenuProps {
  editor: Editor;
  /** Set by the menu: opens its link editor while it is shown; false when it is hidden. */
  linkShortcutRef: MutableRefObject<(() => boolean) | null>;
  /** The AI action menu, once AI assistance is part of the app. */
  aiActionMenu?: ReactNode;
}

type Panel = 'buttons' | 'link' | 'callout';
type ShouldShow = NonNullable<BubbleMenuProps['shouldShow']>;

/** The floating menu over a non-empty selection of the rich editor. */
export function SelectionMenu({ editor, linkShortcutRef, aiActionMenu }: SelectionMenuProps) {
  const pluginKey = useMemo(() => new PluginKey('selectionMenu'), []);
  const [panel, setPanel] = useState<Panel>('buttons');
  const visible = useRef(false);
  const lastPress = useRef(0);
  const elementRef = useRef<HTMLDivElement>(null);
  // One character per button, the link last: cheap to compare after every transaction.
  const active = useEditorState({
    editor,
    selector: ({ editor: e }) => activeKey(e, ACTIONS) + (e.isActive('link') ? '1' : '0'),
  });

  // Stable, so that re-renders do not send the plugin new options.
  const shouldShow = useCallback<ShouldShow>(({ editor: e, view, state, element }) => {
    if (!e.isEditable || state.selection.empty) return false;
    return view.hasFocus() || element.contains(document.activeElement) || Date.now() - lastPress.current < RECENT_PRESS_MS;
  }, []);
  const options = useMemo(
    () => ({
      strategy: 'fixed' as const,
      placement: 'top' as const,
      offset: 8,
      flip: { padding: 8 },
      shift: { padding: 8 },
      onShow: () => {
        visible.current = true;
      },
      onHide: () => {
        visible.current = false;
        setPanel('buttons');
      },
    }),
    [],
  );

  useEffect(() => {
    linkShortcutRef.current = () => {
      if (!visible.current) return false;
      setPanel('link');
      return true;
    };
    return () => {
      linkShortcutRef.current = null;
    };
  }, [linkShortcutRef]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onBlur = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        const focusInMenu = elementRef.current?.contains(document.activeElement) ?? false;
        if (editor.isDestroyed || editor.view.hasFocus() || focusInMenu) return;
        if (Date.now() - lastPress.current < RECENT_PRESS_MS) return;
        editor.view.dispatch(editor.state.tr.setMeta(pluginKey, 'hide'));
      }, BLUR_HIDE_DELAY_MS);
    };
    editor.on('blur', onBlur);
    return () => {
      clearTimeout(timer);
      editor.off('blur', onBlur);
    };
  }, [editor, pluginKey]);

  return (
    <BubbleMenu
      ref={elementRef}
      editor={editor}
      pluginKey={pluginKey}
      updateDelay={0}
      className="selection-menu"
      role="toolbar"
      aria-label="Selection"
      onMouseDown={() => {
        lastPress.current = Date.now();
      }}
      shouldShow={shouldShow}
      options={options}
    >
      {panel === 'link' ? (
        <LinkEditor editor={editor} onDone={() => setPanel('buttons')} />
      ) : (
        <div className="selection-menu__buttons">
          {ACTIONS.map((action, i) => (
            <ToolbarButton key={action.id} label={action.label} active={active[i] === '1'} onClick={() => action.run(editor)}>
              <action.Icon />
            </ToolbarButton>
          ))}
          <span className="toolbar-separator" aria-hidden="true" />
          <ToolbarButton label="Insert Link (⌘K)" active={active[ACTIONS.length] === '1'} onClick={() => setPanel('link')}>
            <LinkIcon />
          </ToolbarButton>
          <div className="selection-menu__anchor">
            <ToolbarButton label="Wrap in Callout" active={panel === 'callout'} onClick={() => setPanel(panel === 'callout' ? 'buttons' : 'callout')}>
              <CalloutIcon />
            </ToolbarButton>
            {panel === 'callout' && (
              <div className="menu selection-menu__callouts" role="menu" aria-label="Wrap in Callout">
                {CALLOUT_TYPES.map((type) => (
                  <button
                    key={type}
                    type="button"
                    role="menuitem"
                    className="menu__item"
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => {
                      setPanel('buttons');
                      wrapInCallout(editor, type);
                    }}
                  >
                    <span className="menu__icon">
                      <CalloutTypeIcon type={type} />
                    </span>
                    <span className="menu__label">{CALLOUT_TYPE_INFO[type].label}</span>
                  </button>
                ))}
              </div>
            )}
          </div>
          {aiActionMenu}
        </div>
      )}
    </BubbleMenu>
  );
}

function LinkEditor({ editor, onDone }: { editor: Editor; onDone: () => void }) {
  const existing = currentLinkAddress(editor);
  const [url, setUrl] = useState(existing ?? '');
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    inputRef.current?.focus();
  }, []);

  const apply = () => {
    if (url.trim()) applyLink(editor, url);
    else editor.commands.focus();
    onDone();
  };

  return (
    <form
      className="selection-menu__link"
      onSubmit={(event) => {
        event.preventDefault();
        apply();
      }}
    >
      <input
        ref={inputRef}
        className="editor-text-field editor-text-field--compact"
        type="text"
        inputMode="url"
        aria-label="Link address"
        placeholder="https://..."
        spellCheck={false}
        value={url}
        onChange={(event) => setUrl(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            editor.commands.focus();
            onDone();
          }
        }}
      />
      <button type="submit" className="btn btn--primary btn--small">
        OK
      </button>
      {existing !== null && (
        <button
          type="button"
          className="btn btn--ghost btn--small"
          onClick={() => {
            removeLink(editor);
            onDone();
          }}
        >
          Remove
        </button>
      )}
    </form>
  );
}
