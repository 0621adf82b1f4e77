import { useEffect, useRef } from 'react';
import { shortcutCommand, type ShortcutCommand } from './shortcuts';

export type ShortcutHandlers = Record<ShortcutCommand, () => void>;

/**
 * One key-down listener on the whole page for the shortcut table, while mounted. A match
 * prevents the key's default action. A key some control already handled (its default prevented,
 * as the selection menu does with its own Meta+K) is left to it.
 */
export function useGlobalShortcuts(handlers: ShortcutHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing) return;
      const command = shortcutCommand(event);
      if (command === null) return;
      event.preventDefault();
      latest.current[command]();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
