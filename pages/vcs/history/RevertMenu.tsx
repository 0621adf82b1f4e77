// The toolbar's "Revert to previous version": the last few versions of the note, one click to restore.
import { useEffect, useRef, useState } from 'react';
import { Popover } from '../../shell/Popover';
import { getFileSystemProvider, getGitHubAdapter } from '../../storage/activeStorage';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import type { HistoryEntry } from '../github/repositoryQueries';
import { RestoreVersionDialog } from './RestoreVersionDialog';
import { restoreCommit } from './restoreVersion';
import { shortRelativeLabel, timeLabel } from './timeLabels';

export function RevertMenu() {
  const noteId = useNoteStore((s) => s.activeNoteId);
  const [open, setOpen] = useState(false);
  const [loading, setLoading] = useState(false);
  const [versions, setVersions] = useState<{ noteId: string; list: HistoryEntry[] } | null>(null);
  const [chosen, setChosen] = useState<HistoryEntry | null>(null);
  const [busy, setBusy] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open || !noteId) return;
    let live = true;
    const path = getFileSystemProvider()?.getNoteFilePath(noteId);
    const adapter = getGitHubAdapter();
    setVersions(null);
    if (!path || !adapter) return;
    setLoading(true);
    adapter
      .getFileHistory(path, 1, 6)
      .then((list) => live && setVersions({ noteId, list: list.slice(1) }))
      .catch(() => undefined)
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [open, noteId]);

  const confirm = async () => {
    if (!chosen || !noteId) return;
    setBusy(true);
    const done = await restoreCommit(noteId, chosen);
    setBusy(false);
    setChosen(null);
    if (done) setOpen(false);
  };
  const list = versions && versions.noteId === noteId ? versions.list : [];

  return (
    <>
      <button
        ref={anchor}
        type="button"
        className={`topbar-btn${open ? ' is-active' : ''}`}
        title="Revert to previous version"
        aria-label="Revert to previous version"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <svg width="17" height="17" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
          <path d="M3 12a9 9 0 1 0 3-6.7L3 8" />
          <path d="M3 3v5h5" />
        </svg>
      </button>
      <Popover open={open && chosen === null} anchor={anchor} onClose={() => setOpen(false)} align="end" className="revert-menu" role="menu" aria-label="Revert to previous version">
        <div className="revert-menu__heading">Revert to previous version</div>
        {loading ? (
          <div className="history-panel__spinner" role="status" aria-label="Loading" />
        ) : list.length === 0 ? (
          <p className="revert-menu__empty">No previous versions</p>
        ) : (
          list.map((commit, index) => (
            <button key={commit.sha} type="button" role="menuitem" className="history-row" onClick={() => setChosen(commit)}>
              <span className="history-row__text">
                <span className="history-row__title">{index === 0 ? 'Previous version' : commit.message}</span>
                <span className="history-row__when">
                  {shortRelativeLabel(commit.date)} · {timeLabel(commit.date)}
                </span>
              </span>
            </button>
          ))
        )}
        <div className="revert-menu__footer">
          <button
            type="button"
            role="menuitem"
            className="history-row"
            onClick={() => {
              useUIStore.getState().toggleVersionHistory();
              setOpen(false);
            }}
          >
            View all versions
          </button>
        </div>
      </Popover>
      <RestoreVersionDialog open={chosen !== null} busy={busy} onCancel={() => setChosen(null)} onConfirm={() => void confirm()} />
    </>
  );
}
