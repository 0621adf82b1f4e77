import type { Editor } from '@tiptap/core';
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { SparklesIcon, ChevronRightIcon, ArrowLeftIcon } from '../shell/icons';
import { useToastStore } from '../state/toastStore';
import { isAIConfigured, useAIStore } from './aiStore';
import { MENU_WIDTH, MENU_MAX_HEIGHT, placeActionMenu } from './actionMenuPlacement';
import { LANGUAGES, toneInstruction, translateInstruction, WRITING_ACTIONS, type WritingActionId } from './prompts';
import { TONES } from './aiStore';
import { runWritingAction } from './writingActions';

type Panel = 'main' | 'translate' | 'change-tone';

/** The selection's plain text, one blank between blocks. */
export function selectedText(editor: Editor): string {
  const { from, to } = editor.state.selection;
  return editor.state.doc.textBetween(from, to, ' ');
}

export function startWritingAction(id: WritingActionId, text: string, instruction?: string): void {
  runWritingAction(id, text, instruction).catch((error: unknown) => {
    const message = error instanceof Error && error.message ? error.message : 'AI request failed';
    useToastStore.getState().addToast(message, 'error');
  });
}

/** The "AI" button of the formatting bar and of the selection menu, with its action menu. */
export function AIActionMenu({ editor }: { editor: Editor }) {
  const configured = useAIStore((s) => isAIConfigured(s));
  const processing = useAIStore((s) => s.isProcessing);
  const anchorRef = useRef<HTMLSpanElement>(null);
  const [inSelectionMenu, setInSelectionMenu] = useState(false);
  const [open, setOpen] = useState(false);

  useLayoutEffect(() => {
    setInSelectionMenu(Boolean(anchorRef.current?.closest('.selection-menu')));
  }, []);

  if (!configured) {
    return (
      <span ref={anchorRef} className="ai-menu-anchor">
        {inSelectionMenu && <span className="ai-setup-note">Set up AI in Settings to use AI features</span>}
      </span>
    );
  }

  return (
    <span ref={anchorRef} className="ai-menu-anchor">
      {inSelectionMenu && <span className="toolbar-separator" aria-hidden="true" />}
      <button
        type="button"
        className={`toolbar-btn ai-menu-button${open ? ' is-active' : ''}`}
        title="AI Actions"
        aria-label="AI Actions"
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={processing}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen((v) => !v)}
      >
        <SparklesIcon size={15} />
        <span>AI</span>
        {inSelectionMenu && <span className="ai-menu-button__arrow" aria-hidden="true">▾</span>}
      </button>
      {open && (
        <ActionMenu
          anchor={anchorRef}
          disabled={processing}
          onClose={() => setOpen(false)}
          onChoose={(id, instruction) => {
            const text = selectedText(editor);
            if (!text.trim()) {
              useToastStore.getState().addToast('Select some text first', 'error');
              return;
            }
            setOpen(false);
            startWritingAction(id, text, instruction);
          }}
        />
      )}
    </span>
  );
}

interface ActionMenuProps {
  anchor: React.RefObject<HTMLElement | null>;
  disabled: boolean;
  onClose: () => void;
  onChoose: (id: WritingActionId, instruction?: string) => void;
}

function ActionMenu({ anchor, disabled, onClose, onChoose }: ActionMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [panel, setPanel] = useState<Panel>('main');
  const [custom, setCustom] = useState('');
  const [style, setStyle] = useState<CSSProperties>({ visibility: 'hidden' });

  useLayoutEffect(() => {
    const button = anchor.current?.querySelector('button')?.getBoundingClientRect();
    const height = menuRef.current?.scrollHeight ?? MENU_MAX_HEIGHT;
    if (!button) return;
    const { top, left } = placeActionMenu(button, height, window.innerWidth, window.innerHeight);
    // Inside the floating selection menu a transformed ancestor, not the window, anchors "fixed":
    // measure where the menu landed and shift it by the difference.
    const menu = menuRef.current;
    let dy = 0;
    let dx = 0;
    if (menu) {
      Object.assign(menu.style, { top: `${top}px`, left: `${left}px` });
      const landed = menu.getBoundingClientRect();
      dy = top - landed.top;
      dx = left - landed.left;
    }
    setStyle({ top: top + dy, left: left + dx, width: MENU_WIDTH, maxHeight: MENU_MAX_HEIGHT });
  }, [anchor, panel]);

  useLayoutEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (menuRef.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose();
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, [anchor, onClose]);

  const item = (label: string, onClick: () => void, arrow = false, key = label) => (
    <button
      key={key}
      type="button"
      role="menuitem"
      className="menu__item"
      aria-disabled={disabled}
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => !disabled && onClick()}
    >
      <span className="menu__label">{label}</span>
      {arrow && <ChevronRightIcon size={14} />}
    </button>
  );

  const back = (
    <>
      <button type="button" role="menuitem" className="menu__item" onMouseDown={(e) => e.preventDefault()} onClick={() => setPanel('main')}>
        <span className="menu__icon">
          <ArrowLeftIcon size={14} />
        </span>
        <span className="menu__label">Back</span>
      </button>
      <div className="menu__separator" role="separator" />
    </>
  );

  return (
    <div ref={menuRef} className="popover menu ai-action-menu" role="menu" aria-label="AI Actions" style={style}>
      {panel === 'main' && (
        <>
          {WRITING_ACTIONS.map((action) =>
            action.id === 'translate' || action.id === 'change-tone'
              ? item(action.label, () => setPanel(action.id as Panel), true)
              : item(action.label, () => onChoose(action.id)),
          )}
          <div className="menu__separator" role="separator" />
          <input
            className="ai-action-menu__custom"
            placeholder="Custom instruction..."
            aria-label="Custom instruction"
            value={custom}
            disabled={disabled}
            onChange={(event) => setCustom(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && custom.trim() !== '') {
                event.preventDefault();
                onChoose('custom', custom);
              }
            }}
          />
        </>
      )}
      {panel === 'translate' && (
        <>
          {back}
          {LANGUAGES.map((language) => item(language, () => onChoose('translate', translateInstruction(language))))}
        </>
      )}
      {panel === 'change-tone' && (
        <>
          {back}
          {TONES.map((tone) => item(tone, () => onChoose('change-tone', toneInstruction(tone))))}
        </>
      )}
    </div>
  );
}
