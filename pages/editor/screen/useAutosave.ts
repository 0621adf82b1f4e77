import { useEffect, useRef, useState } from 'react';
import { registerFlush } from '../../state/flushOnClose';
import { AutosaveController, type SaveStatus } from './autosave';
import { clearUnsavedEdit, stashUnsavedEdit } from './unsavedEdits';

/**
 * An autosave controller for one editor of the screen. At page close a waiting change is put
 * aside synchronously before its save starts, because a closing browser page may never finish
 * the write; it is forgotten again once the save succeeded. Unmounting saves what is waiting.
 */
export function useAutosave<V>(read: () => V, save: (noteId: string, values: V) => Promise<unknown>) {
  const latest = useRef({ read, save });
  latest.current = { read, save };
  const [status, setStatus] = useState<SaveStatus>('idle');
  const [controller] = useState(
    () =>
      new AutosaveController<V>({
        read: () => latest.current.read(),
        save: (noteId, values) => latest.current.save(noteId, values),
        onStatusChange: setStatus,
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

  return { controller, status };
}
