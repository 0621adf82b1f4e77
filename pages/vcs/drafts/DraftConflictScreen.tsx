import { useState } from 'react';
import { CheckCircleIcon, WarningIcon } from '../../shell/icons';
import { useToastStore } from '../../state/toastStore';
import type { ConflictedFile, Resolution } from './conflictSet';
import { draftDisplayName } from './draftNames';
import { messageOf } from './draftMessages';
import { useDraftsStore } from './useDraftsStore';
// The full-window frame and header are the pull conflict screen's.
import '../conflicts/conflicts.css';

const RESOLVED_TEXT: Record<Resolution, string> = { draft: 'Keep draft', main: 'Keep main', manual: 'Manual edit' };

/** Covers the window while a publish waits for the user's choice of each conflicted file. */
export function DraftConflictScreen() {
  const conflict = useDraftsStore((s) => s.githubConflict);
  if (!conflict) return null;
  return <ConflictResolver />;
}

function SideText({ text }: { text: string | null }) {
  if (text === null) return <p className="draft-side__missing">(file deleted)</p>;
  if (text === '') return <p className="draft-side__missing">(empty)</p>;
  return <pre className="draft-side__text">{text}</pre>;
}

function ConflictResolver() {
  const conflict = useDraftsStore((s) => s.githubConflict)!;
  const busy = useDraftsStore((s) => s.isCreatingMergeCommit);
  const [chosenPath, setChosenPath] = useState<string | null>(null);
  const [manual, setManual] = useState<string | null>(null);
  const files = conflict.conflictedFiles;
  const file = files.find((f) => f.path === chosenPath) ?? files[0] ?? null;
  const resolved = files.filter((f) => f.resolution !== null).length;
  const draftName = draftDisplayName(conflict.draftBranch);
  const autoCount = conflict.autoMergeFiles.length;

  const choose = (f: ConflictedFile, resolution: Resolution, text?: string) => useDraftsStore.getState().resolveGitHubConflictFile(f.path, resolution, text);
  const apply = async () => {
    try {
      await useDraftsStore.getState().applyGitHubResolutions();
      useToastStore.getState().addToast('Draft published — conflicts resolved', 'success');
    } catch (error) {
      useToastStore.getState().addToast(messageOf(error, 'Failed to create merge commit'), 'error');
    }
  };
  const pick = (path: string) => {
    setChosenPath(path);
    setManual(null);
  };
  const choice = (f: ConflictedFile, resolution: Resolution, label: string, danger = false) => (
    <button
      type="button"
      className={`btn btn--small ${f.resolution === resolution ? 'btn--primary' : danger ? 'btn--danger' : 'btn--secondary'}`}
      aria-pressed={f.resolution === resolution}
      onClick={() => choose(f, resolution)}
    >
      {label}
    </button>
  );

  return (
    <div className="conflict-screen" role="dialog" aria-modal="true" aria-label="Merge Conflicts">
      <header className="conflict-screen__header">
        <WarningIcon className="conflict-screen__warning" size={20} />
        <div className="conflict-screen__title">
          <h2>Merge Conflicts</h2>
          <span>
            {resolved}/{files.length} files resolved
          </span>
        </div>
        <button type="button" className="btn btn--secondary btn--small" disabled={busy} onClick={() => useDraftsStore.getState().cancelGitHubConflict()}>
          Cancel
        </button>
        <button type="button" className="btn btn--primary btn--small" disabled={busy || resolved < files.length} onClick={apply}>
          {busy ? 'Publishing...' : 'Apply & Publish'}
        </button>
      </header>
      <div className="draft-conflicts__main">
        <nav className="draft-conflicts__files" aria-label="Conflicted Files">
          <h3>Conflicted Files</h3>
          {files.map((f) => (
            <button
              key={f.path}
              type="button"
              className={`draft-conflict-file${f === file ? ' draft-conflict-file--active' : ''}`}
              aria-current={f === file}
              onClick={() => pick(f.path)}
            >
              {f.resolution ? <CheckCircleIcon className="draft-conflict-file__done" size={15} aria-label="Resolved" /> : <span className="draft-conflict-file__open" aria-hidden="true" />}
              <span className="draft-conflict-file__path">{f.path}</span>
            </button>
          ))}
          {autoCount > 0 && (
            <>
              <div className="draft-conflicts__divider" role="separator" />
              <h3>Auto-merged</h3>
              <p className="draft-conflicts__auto">{autoCount === 1 ? '1 file' : `${autoCount} files`}</p>
            </>
          )}
        </nav>
        {file && manual !== null && (
          <section className="draft-conflicts__pane">
            <div className="draft-conflicts__path-row">
              <h3 className="draft-conflicts__path">{file.path}</h3>
              <button type="button" className="btn btn--secondary btn--small" onClick={() => setManual(null)}>
                Cancel
              </button>
              <button
                type="button"
                className="btn btn--primary btn--small"
                onClick={() => {
                  choose(file, 'manual', manual);
                  setManual(null);
                }}
              >
                Save
              </button>
            </div>
            <textarea className="draft-conflicts__editor" aria-label={`Edit ${file.path}`} value={manual} onChange={(e) => setManual(e.target.value)} spellCheck={false} />
          </section>
        )}
        {file && manual === null && (
          <section className="draft-conflicts__pane">
            <div className="draft-conflicts__path-row">
              <h3 className="draft-conflicts__path">{file.path}</h3>
              {file.resolution && <span className="draft-conflicts__resolved">Resolved: {RESOLVED_TEXT[file.resolution]}</span>}
            </div>
            <div className="draft-conflicts__sides">
              <div className="draft-side draft-side--draft">
                <h4>Draft ({draftName})</h4>
                <SideText text={file.draftContent} />
              </div>
              <div className="draft-side draft-side--main">
                <h4>Main</h4>
                <SideText text={file.mainContent} />
              </div>
            </div>
            <div className="draft-conflicts__actions">
              {file.draftContent !== null && choice(file, 'draft', 'Keep Draft')}
              {file.mainContent !== null && choice(file, 'main', 'Keep Main')}
              {file.draftContent === null && file.mainContent !== null && choice(file, 'draft', 'Accept Deletion', true)}
              {file.mainContent === null && file.draftContent !== null && choice(file, 'main', 'Accept Deletion', true)}
              <button
                type="button"
                className={`btn btn--small ${file.resolution === 'manual' ? 'btn--primary' : 'btn--secondary'}`}
                aria-pressed={file.resolution === 'manual'}
                onClick={() => setManual(file.draftContent ?? '')}
              >
                Edit Manually
              </button>
            </div>
          </section>
        )}
      </div>
    </div>
  );
}
