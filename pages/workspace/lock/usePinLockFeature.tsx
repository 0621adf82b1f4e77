import { useMemo } from 'react';
import type { MainScreenFeatures } from '../main/features';
import { useNoteStore } from '../notes/noteStore';
import { requestUnlock } from './lockActions';
import { PinDialog } from './PinDialog';
import { usePinLockStore } from './pinLockStore';
import { useContentLocked, useVaultUnlocked } from './useContentLock';

const loadPinState = () => usePinLockStore.getState().loadPinState();

/** The PIN lock on the main screen: the lock state, the editor's lock screen and the PIN dialog. */
export function usePinLockFeature(): MainScreenFeatures {
  const vaultUnlocked = useVaultUnlocked();
  // The list entry carries the flag as last written; the loaded note stands in for a new one.
  const activeMeta = useNoteStore((s) => s.notes.find((note) => note.id === s.activeNoteId) ?? (s.activeNote?.id === s.activeNoteId ? s.activeNote : null));
  const locked = useContentLocked(activeMeta);
  return useMemo(
    () => ({
      vaultUnlocked,
      loadPinState,
      editor: { locked, onUnlock: requestUnlock },
      overlays: <PinDialog />,
    }),
    [vaultUnlocked, locked],
  );
}
