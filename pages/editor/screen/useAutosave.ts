import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { registerFlush } from '../../state/flushOnClose';
import { AutosaveController, type AutosaveOptions, type SaveStatus } from './autosave';
import { clearUnsavedEdit, stashUnsavedEdit } from './unsavedEdits';

/**
 * An autosave controller for one editor of the screen. At page close a waiting change is put
 * aside synchronously before its save starts, because a closing browser page may never finish
 * the write; it is forgotten again once the save succeeded. Unmounting saves what is waiting.
 */
/** The save status, watched by what shows it: the screen around it does not render again. */
export interface LiveStatus {
  get: () => SaveStatus;
  subscribe: (listener: () => void) => () => void;
}

export function useSaveStatus(status: LiveStatus): SaveStatus {
  return useSyncExternalStore(status.subscribe, status.get);
}

export function useAutosave<V>(options: Omit<AutosaveOptions<V>, 'onStatusChange'>) {
  const latest = useRef(options);
  latest.current = options;
  const [listeners] = useState(() => new Set<() => void>());
  const [controller] = useState(
    () =>
      new AutosaveController<V>({
        read: () => latest.current.read(),
        readLater: options.readLater && (() => latest.current.readLater!()),
        save: (noteId, values) => latest.current.save(noteId, values),
        equals: options.equals && ((a, b) => latest.current.equals!(a, b)),
        onStatusChange: () => {
          for (const listener of listeners) listener();
        },
        delayMs: options.delayMs,
        maxWaitMs: options.maxWaitMs,
      }),
  );

  useEffect(() => {
    const unregister = registerFlush(async () => {
      const pending = controller.pendingEdit();
      const stashedAt = new Date();
      if (pending) stashUnsavedEdit(pending.noteId, pending.values, localStorage, stashedAt);
      const saved = await controller.flush();
      if (pending && saved) clearUnsavedEdit(pending.noteId, localStorage, stashedAt);
    });
    return () => {
      unregister();
      void controller.flush();
    };
  }, [controller]);

  const [status] = useState<LiveStatus>(() => ({
    get: () => controller.status,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  }));
  return { controller, status };
}
