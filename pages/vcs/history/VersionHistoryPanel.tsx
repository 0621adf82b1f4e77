// The Version History panel: the open note's commits, one selectable, with Restore and Compare.
import { useEffect, useState } from 'react';
import { CloseIcon } from '../../shell/icons';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { RestoreVersionDialog } from './RestoreVersionDialog';
import { restoreSelectedVersion } from './restoreVersion';
import { relativeLabel, timeLabel } from './timeLabels';
import { useVersionHistoryStore } from './versionHistoryStore';
import './history.css';

export function VersionHistoryPanel() {
  const noteId = useNoteStore((s) => s.activeNoteId);
  const history = useVersionHistoryStore();
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    const store = useVersionHistoryStore.getState();
    store.clearSelection();
    if (noteId) void store.loadHistory(noteId);
    else store.reset();
  }, [noteId]);
  useEffect(() => () => useVersionHistoryStore.getState().reset(), []);

  const selected = history.selectedCommit;
  const compare = () => {
    if (history.diffMode) history.closeDiff();
    else history.showDiff(useNoteStore.getState().activeNote?.content);
  };
  const restore = async () => {
    setConfirming(false);
    if (noteId) await restoreSelectedVersion(noteId);
  };

  return (
    <div className="history-panel">
      <header className="history-panel__header">
        <h2>Version History</h2>
        <button type="button" className="icon-btn" aria-label="Close" title="Close" onClick={() => useUIStore.getState().setVersionHistoryOpen(false)}>
          <CloseIcon size={16} />
        </button>
      </header>
      <div className="history-panel__list">
        {history.isLoading && history.commits.length === 0 ? (
          <div className="history-panel__spinner" role="status" aria-label="Loading" />
        ) : history.commits.length === 0 ? (
          <p className="history-panel__empty">No version history available</p>
        ) : (
          <ul>
            {history.commits.map((commit, index) => (
              <li key={commit.sha}>
                <button
                  type="button"
                  className={`history-row${selected?.sha === commit.sha ? ' history-row--selected' : ''}`}
                  aria-pressed={selected?.sha === commit.sha}
                  onClick={() => (selected?.sha === commit.sha ? history.clearSelection() : noteId && void history.selectVersion(commit, noteId))}
                >
                  <span className={`history-row__dot${index === 0 ? ' history-row__dot--current' : ''}`} />
                  <span className="history-row__text">
                    <span className="history-row__title">{index === 0 ? 'Current version' : commit.message}</span>
                    <span className="history-row__when">
                      {relativeLabel(commit.date)} · {timeLabel(commit.date)}
                    </span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
        {history.hasMore && (
          <button type="button" className="btn btn--secondary btn--small history-panel__more" disabled={history.isLoading} onClick={() => noteId && void history.loadMore(noteId)}>
            {history.isLoading ? 'Loading...' : 'Load more'}
          </button>
        )}
      </div>
      {selected && (
        <footer className="history-panel__footer">
          <div className="history-panel__actions">
            <button type="button" className="btn btn--primary btn--small" disabled={history.isLoading} onClick={() => setConfirming(true)}>
              Restore
            </button>
            <button type="button" className="btn btn--secondary btn--small" disabled={history.isLoading || history.previewMarkdown === null} onClick={compare}>
              {history.diffMode ? 'Hide diff' : 'Compare'}
            </button>
          </div>
          <button type="button" className="history-panel__back" onClick={() => history.clearSelection()}>
            Back to current
          </button>
        </footer>
      )}
      <RestoreVersionDialog open={confirming} onCancel={() => setConfirming(false)} onConfirm={() => void restore()} />
    </div>
  );
}
