import { isDesktop } from '../../bridge/platform';
import { selectActiveVault, useVaultStore } from '../../storage/vaults/vaultStore';
import type { MainScreenFeatures } from '../../workspace/main/features';
import { ConflictScreen } from '../conflicts/ConflictScreen';
import { startSyncSchedule } from '../git/syncSchedule';
import { useSyncStore } from '../git/useSyncStore';
import { GitSyncPanel } from './GitSyncPanel';
import { SyncStatusIndicator } from './SyncStatusIndicator';
import './sync.css';

const armSyncSchedule = () =>
  startSyncSchedule({
    store: useSyncStore,
    activeVault: () => selectActiveVault(useVaultStore.getState()),
    subscribeVault: (listener) => useVaultStore.subscribe(listener),
    isDesktop,
  });

const FEATURES: MainScreenFeatures = {
  armSyncSchedule,
  sidebar: { syncStatus: <SyncStatusIndicator />, syncStatusCompact: <SyncStatusIndicator compact /> },
  rightPanels: { sync: <GitSyncPanel /> },
  overlays: <ConflictScreen />,
};

/** Version control of the open vault: the schedule, the status indicator, the panel and the conflict screen. */
export function useSyncFeature(): MainScreenFeatures {
  return FEATURES;
}
