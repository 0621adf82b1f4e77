import { useEffect, useState, type KeyboardEvent } from 'react';
import { CloseIcon, GitBranchIcon } from '../../shell/icons';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import type { SyncOutcome } from '../git/syncTypes';
import { useSyncStore } from '../git/useSyncStore';
import { CHANGE_BADGES, commitTimeLabel, panelStatusText } from './syncLabels';
import { useActiveVaultPath } from './useActiveVaultPath';

const toastWhenDone = (outcome: SyncOutcome, message: string) => {
  if (outcome === 'done') useToastStore.getState().addToast(message, 'success');
};

/** The sync state of the open vault, its changes and recent commits, and the manual operations. */
export function GitSyncPanel() {
  const s = useSyncStore();
  const vaultPath = useActiveVaultPath();
  const [message, setMessage] = useState('');
  const local = !s.isGitHub;
  const path = local ? vaultPath : '';

  useEffect(() => {
    void useSyncStore.getState().refresh(path);
  }, [path]);

  const commit = async () => {
    const text = message.trim();
    if (!text || s.isSyncing) return;
    const outcome = await s.commitOnly(path, text);
    setMessage('');
    toastWhenDone(outcome, 'Changes committed');
  };
  const syncAll = async () => {
    const text = message.trim();
    setMessage('');
    await s.syncNow(path, text || undefined);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void commit();
    }
  };

  return (
    <div className="sync-panel">
      <header className="sync-panel__header">
        <span>{s.isGitHub ? 'GitHub Sync' : 'Git Sync'}</span>
        <button type="button" className="icon-btn" aria-label="Close sync panel" title="Close" onClick={() => useUIStore.getState().setSyncPanelOpen(false)}>
          <CloseIcon size={16} />
        </button>
      </header>
      <div className="sync-panel__body">
        <div className="sync-panel__row sync-panel__branch">
          <GitBranchIcon size={15} />
          <span className="sync-panel__branch-name">{s.branch || 'detached'}</span>
          <span className="sync-panel__status" data-status={s.status}>
            {panelStatusText(s.status, { changed: s.changedFiles.length, ahead: s.ahead, behind: s.behind, isGitHub: s.isGitHub })}
          </span>
        </div>

        {local && (
          <label className="sync-panel__row sync-panel__switch">
            <span>Auto-sync</span>
            <input type="checkbox" role="switch" checked={s.autoSyncEnabled} onChange={(e) => s.setAutoSyncEnabled(e.target.checked)} />
          </label>
        )}

        {s.lastError && (
          <div className="sync-panel__error" role="alert">
            {s.lastError}
          </div>
        )}

        {local && <LocalNotes />}

        {local && (
          <section>
            <h3 className="sync-panel__heading">Changed Files ({s.changedFiles.length})</h3>
            {s.changedFiles.length === 0 ? (
              <p className="sync-panel__empty">No changes</p>
            ) : (
              <ul className="sync-panel__files">
                {s.changedFiles.map((file) => {
                  const badge = CHANGE_BADGES[file.status];
                  return (
                    <li key={`${file.status}:${file.path}`} title={file.oldPath ? `${file.oldPath} → ${file.path}` : file.path}>
                      <span className={`sync-badge sync-tone--${badge.tone}`}>{badge.letter}</span>
                      <span className="sync-panel__path">{file.path}</span>
                    </li>
                  );
                })}
              </ul>
            )}
          </section>
        )}

        {s.isGitHub && (
          <section className="sync-panel__actions">
            <button
              type="button"
              className="btn btn--primary sync-panel__wide"
              disabled={s.isSyncing}
              onClick={async () => toastWhenDone(await s.syncNow(''), 'Synced to GitHub')}
            >
              {s.isSyncing ? 'Syncing...' : 'Sync Now'}
            </button>
            <p className="sync-panel__note">Changes auto-sync after 3s. Click to sync immediately.</p>
          </section>
        )}

        {local && s.changedFiles.length > 0 && (
          <section className="sync-panel__actions">
            <input
              className="sync-panel__message"
              placeholder="Commit message..."
              value={message}
              onChange={(e) => setMessage(e.target.value)}
              onKeyDown={onKeyDown}
            />
            <div className="sync-panel__buttons">
              <button type="button" className="btn btn--secondary" disabled={s.isSyncing || !message.trim()} onClick={() => void commit()}>
                Commit
              </button>
              <button type="button" className="btn btn--primary" disabled={s.isSyncing} onClick={() => void syncAll()}>
                {s.isSyncing ? 'Syncing...' : 'Sync All'}
              </button>
            </div>
          </section>
        )}

        {local && s.status !== 'no-repo' && s.status !== 'no-remote' && (
          <div className="sync-panel__buttons">
            <button type="button" className="btn btn--secondary" disabled={s.isSyncing} onClick={async () => toastWhenDone(await s.pushOnly(path), 'Pushed to remote')}>
              Push{s.ahead > 0 ? ` (${s.ahead})` : ''}
            </button>
            <button type="button" className="btn btn--secondary" disabled={s.isSyncing} onClick={async () => toastWhenDone(await s.pullOnly(path), 'Pulled from remote')}>
              Pull{s.behind > 0 ? ` (${s.behind})` : ''}
            </button>
          </div>
        )}

        <section>
          <h3 className="sync-panel__heading">Recent Commits</h3>
          {s.commits.length === 0 ? (
            <p className="sync-panel__empty">No commits</p>
          ) : (
            <ul className="sync-panel__commits">
              {s.commits.map((c) => (
                <li key={c.sha}>
                  <code className="sync-panel__sha">{c.shortSha}</code>
                  <span className="sync-panel__subject">{c.message}</span>
                  <span className="sync-panel__meta">
                    {c.author} · {commitTimeLabel(c.date)}
                  </span>
                </li>
              ))}
            </ul>
          )}
        </section>
      </div>
    </div>
  );
}

/** What a local folder lacks for syncing, and the way out of a merge left in progress. */
function LocalNotes() {
  const s = useSyncStore();
  const vaultPath = useActiveVaultPath();
  if (s.enclosingRepo) {
    return (
      <p className="sync-panel__notice">
        This folder is not a repository of its own: it lies inside the git repository at {s.enclosingRepo}. Sync is off for it, so that the
        rest of that repository is never committed or pushed.
      </p>
    );
  }
  if (s.status === 'no-repo') {
    return <p className="sync-panel__notice">This folder is not a git repository. Run "git init" in it (and add a remote) to sync it.</p>;
  }
  if (s.status === 'conflict' && !s.isResolving) {
    return (
      <div className="sync-panel__notice">
        <p>A merge is in progress.</p>
        <div className="sync-panel__buttons">
          <button type="button" className="btn btn--primary" onClick={() => void s.loadConflicts(vaultPath)}>
            Resolve Conflicts
          </button>
          <button
            type="button"
            className="btn btn--secondary"
            onClick={async () => {
              if ((await s.abortMerge(vaultPath)) === 'done') useToastStore.getState().addToast('Merge aborted', 'info');
            }}
          >
            Abort Merge
          </button>
        </div>
      </div>
    );
  }
  if (s.hasRemote && !s.hasUpstream && s.branch) {
    return (
      <p className="sync-panel__notice">
        Branch "{s.branch}" tracks no remote branch, so changes are only committed. Publish it once with "git push -u origin {s.branch}".
      </p>
    );
  }
  if (s.status === 'no-remote' && !s.hasRemote) {
    return <p className="sync-panel__notice">No remote is set up: changes are committed here only.</p>;
  }
  return null;
}
