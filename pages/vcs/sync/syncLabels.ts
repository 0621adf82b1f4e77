import type { GitStatus } from '../git/gitRepository';

export type StatusTone = 'success' | 'warning' | 'info' | 'error' | 'muted';

export const STATUS_LOOK: Record<GitStatus, { label: string; tone: StatusTone }> = {
  synced: { label: 'Synced', tone: 'success' },
  uncommitted: { label: 'Uncommitted', tone: 'warning' },
  ahead: { label: 'Ahead', tone: 'warning' },
  behind: { label: 'Behind', tone: 'info' },
  syncing: { label: 'Syncing', tone: 'info' },
  conflict: { label: 'Conflict', tone: 'error' },
  error: { label: 'Error', tone: 'error' },
  'no-repo': { label: 'No repo', tone: 'muted' },
  'no-remote': { label: 'No remote', tone: 'muted' },
  disabled: { label: 'Sync off', tone: 'muted' },
};

/** The status as the panel's branch row says it. */
export function panelStatusText(
  status: GitStatus,
  counts: { changed: number; ahead: number; behind: number; isGitHub: boolean },
): string {
  switch (status) {
    case 'synced':
      return 'Up to date';
    case 'uncommitted':
      return counts.isGitHub ? 'Pending changes' : `${counts.changed} changed`;
    case 'ahead':
      return `${counts.ahead} ahead`;
    case 'behind':
      return `${counts.behind} behind`;
    case 'syncing':
      return 'Syncing...';
    case 'conflict':
      return 'Conflicts';
    case 'error':
      return 'Error';
    case 'no-repo':
      return 'No git repo';
    case 'no-remote':
      return 'No remote';
    case 'disabled':
      return 'Auto-sync off';
  }
}

const MONTH_DAY = new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric' });

/** "Just now", "5m ago", "3h ago", "2d ago", else the short month and day. */
export function commitTimeLabel(iso: string, now: Date = new Date()): string {
  const then = new Date(iso);
  if (Number.isNaN(then.getTime())) return '';
  const minutes = Math.floor((now.getTime() - then.getTime()) / 60_000);
  if (minutes < 1) return 'Just now';
  if (minutes < 60) return `${minutes}m ago`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)}h ago`;
  if (minutes < 7 * 24 * 60) return `${Math.floor(minutes / (24 * 60))}d ago`;
  return MONTH_DAY.format(then);
}

export const CHANGE_BADGES = {
  modified: { letter: 'M', tone: 'warning' },
  added: { letter: 'A', tone: 'success' },
  deleted: { letter: 'D', tone: 'error' },
  renamed: { letter: 'R', tone: 'info' },
  untracked: { letter: 'U', tone: 'muted' },
  conflicted: { letter: 'C', tone: 'error' },
} as const satisfies Record<string, { letter: string; tone: StatusTone }>;
