import { useEffect, useRef, useState } from 'react';

/** How long typing must pause before the text is handed on. */
export const SETTLE_DELAY_MS = 800;

/**
 * A text field's draft that reaches `commit` only once it settles: after a pause in typing, on
 * leaving the field, or when the screen closes. For values whose every write is costly or
 * visible elsewhere (a secret written to the credential store).
 */
export function useSettledText(stored: string, commit: (text: string) => void, delayMs = SETTLE_DELAY_MS) {
  const [draft, setDraft] = useState(stored);
  const pending = useRef<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const commitRef = useRef(commit);
  commitRef.current = commit;

  const settle = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    if (pending.current === null) return;
    const text = pending.current;
    pending.current = null;
    commitRef.current(text);
  };

  // A value changed elsewhere (another provider chosen) replaces a draft that is not being typed.
  useEffect(() => {
    if (pending.current === null) setDraft(stored);
  }, [stored]);

  useEffect(() => settle, []);

  const change = (text: string) => {
    setDraft(text);
    pending.current = text;
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(settle, delayMs);
  };

  return { draft, change, settle };
}
