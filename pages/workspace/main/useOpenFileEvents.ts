import { useEffect } from 'react';
import { onHostEvent } from '../../bridge/hostEvents';
import { useUIStore } from '../../state/uiStore';
import { externalFileRecord, openFilePaths } from './externalFile';

/**
 * While mounted: files handed over by the desktop host open in the attachment viewer (the first
 * of them; an empty list is ignored). The host keeps the files until a page listens, so files
 * given at start arrive once the main screen is shown. Nothing happens in a browser.
 */
export function useOpenFileEvents(): void {
  useEffect(
    () =>
      onHostEvent('open-file', (payload) => {
        const [first] = openFilePaths(payload);
        if (first !== undefined) useUIStore.getState().openViewer(externalFileRecord(first));
      }),
    [],
  );
}
