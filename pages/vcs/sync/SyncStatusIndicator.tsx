import { useUIStore } from '../../state/uiStore';
import { useSyncStore } from '../git/useSyncStore';
import { STATUS_LOOK } from './syncLabels';

/** A dot in the status colour and its label (dot only when compact); opens the Git Sync panel. */
export function SyncStatusIndicator({ compact = false }: { compact?: boolean }) {
  const status = useSyncStore((s) => s.status);
  const isAvailable = useSyncStore((s) => s.isAvailable);
  if (!isAvailable) return null;
  const { label, tone } = STATUS_LOOK[status];
  return (
    <button
      type="button"
      className={`sync-indicator${compact ? ' sync-indicator--compact' : ''}`}
      title={`Git: ${label}`}
      aria-label={compact ? `Git: ${label}` : undefined}
      data-status={status}
      onClick={() => useUIStore.getState().toggleSyncPanel()}
    >
      <span className={`sync-dot sync-tone--${tone}${status === 'syncing' ? ' sync-dot--pulse' : ''}`} aria-hidden="true" />
      {!compact && <span className="sync-indicator__label">{label}</span>}
    </button>
  );
}
