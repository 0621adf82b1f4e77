import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import { useEffect, useRef, useState } from 'react';
import type { TriggerKeyHandler, TriggerState } from '../schema';
import { INACTIVE_TRIGGER } from '../schema';

export interface PopupPlace {
  left: number;
  top: number;
}

/** Where a pop-up stands: 4 px under the cursor position of `from`, at its left edge; null when unmeasurable. */
export function placeBelow(editor: Editor, from: number): PopupPlace | null {
  try {
    const coords = editor.view.coordsAtPos(from);
    if (!Number.isFinite(coords.left) || !Number.isFinite(coords.bottom)) return null;
    return { left: coords.left, top: coords.bottom + 4 };
  } catch {
    return null;
  }
}

/** The trigger state after every transaction, and where to put the pop-up. */
export function useTrigger(editor: Editor, read: (state: EditorState) => TriggerState): { trigger: TriggerState; place: PopupPlace | null } {
  const [shown, setShown] = useState<{ trigger: TriggerState; place: PopupPlace | null }>({ trigger: INACTIVE_TRIGGER, place: null });
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    const update = () => {
      if (editor.isDestroyed) return;
      const trigger = readRef.current(editor.state);
      const place = trigger.active && trigger.range && editor.isEditable ? placeBelow(editor, trigger.range.from) : null;
      setShown((previous) =>
        previous.trigger === trigger && previous.place?.left === place?.left && previous.place?.top === place?.top ? previous : { trigger, place },
      );
    };
    update();
    editor.on('transaction', update);
    editor.on('blur', update);
    window.addEventListener('resize', update);
    return () => {
      editor.off('transaction', update);
      editor.off('blur', update);
      window.removeEventListener('resize', update);
    };
  }, [editor]);
  return shown;
}

/** Installs the pop-up's key handler in the trigger extension's storage while mounted. */
export function useTriggerKeys(storage: { keyHandler: TriggerKeyHandler | null } | undefined, handler: TriggerKeyHandler): void {
  const ref = useRef(handler);
  ref.current = handler;
  useEffect(() => {
    if (!storage) return;
    const installed: TriggerKeyHandler = (event, state, view) => ref.current(event, state, view);
    storage.keyHandler = installed;
    return () => {
      if (storage.keyHandler === installed) storage.keyHandler = null;
    };
  }, [storage]);
}
