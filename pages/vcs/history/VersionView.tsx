// What the editor area shows while an earlier version is selected: the version read-only, or
// its comparison with the current text.
import { useMemo } from 'react';
import { editorBodyHtml } from '../../editor/screen/noteLoading';
import { revealRawHtml } from '../../markdown/rawHtml';
import { sanitizeHtml } from '../../markdown/sanitize';
import { CloseIcon } from '../../shell/icons';
import type { DiffLine } from './lineDiff';
import { dateTimeLabel } from './timeLabels';
import { useVersionHistoryStore } from './versionHistoryStore';
import './history.css';

export function VersionPreview({ date, html }: { date: string; html: string }) {
  // Repository text is outside input: shown only after sanitising, like every other preview.
  const safe = useMemo(() => sanitizeHtml(revealRawHtml(editorBodyHtml(html))), [html]);
  return (
    <div className="version-view">
      <div className="version-banner" role="status">
        <span>Viewing version from {dateTimeLabel(date)}</span>
        <button type="button" className="btn btn--secondary btn--small" onClick={() => useVersionHistoryStore.getState().clearSelection()}>
          Back to current
        </button>
      </div>
      <div className="editor-content version-preview" dangerouslySetInnerHTML={{ __html: safe }} />
    </div>
  );
}

export function DiffView({ date, lines }: { date: string; lines: DiffLine[] }) {
  const added = lines.filter((l) => l.type === 'added').length;
  const removed = lines.filter((l) => l.type === 'removed').length;
  return (
    <div className="diff-view" aria-label="Comparison">
      <header className="diff-view__header">
        <span className="diff-view__title">Comparing: {dateTimeLabel(date)} vs Current</span>
        {added > 0 && <span className="diff-view__added">+{added}</span>}
        {removed > 0 && <span className="diff-view__removed">-{removed}</span>}
        <button type="button" className="icon-btn diff-view__close" title="Close diff" aria-label="Close diff" onClick={() => useVersionHistoryStore.getState().closeDiff()}>
          <CloseIcon size={14} />
        </button>
      </header>
      {lines.length === 0 ? (
        <p className="diff-view__none">No differences found</p>
      ) : (
        <ol className="diff-view__lines">
          {lines.map((line, index) => (
            <li key={index} className={`diff-line diff-line--${line.type}`}>
              <span className="diff-line__number">{index + 1}</span>
              <span className="diff-line__sign">{line.type === 'added' ? '+' : line.type === 'removed' ? '-' : ' '}</span>
              <span className="diff-line__text">{line.content === '' ? '\u00a0' : line.content}</span>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
