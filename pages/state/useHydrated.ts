import { useSyncExternalStore } from 'react';
import type { PersistApi } from './withPersistence';

/** Whether a persisted store has finished loading; re-renders when it does. */
export function useHydrated(store: { persist: PersistApi }): boolean {
  const { persist } = store;
  return useSyncExternalStore(
    (onChange) => persist.onFinishHydration(onChange),
    () => persist.hasHydrated(),
  );
}
