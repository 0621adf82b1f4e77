import { useState } from 'react';
import { CheckCircleIcon, WarningIcon } from '../../shell/icons';
import { useToastStore } from '../../state/toastStore';
import type { ConflictedFile, WholeFileChoice } from '../git/syncTypes';
import { useSyncStore } from '../git/useSyncStore';
import { useActiveVaultPath } from '../sync/useActiveVaultPath';
import type { ConflictResolution, ConflictSection } from './conflictText';
import './conflicts.css';

const RESOLVED_TEXT: Record<ConflictResolution, string> = {
  ours: 'Keep ours',
  theirs: 'Keep theirs',
  both: 'Keep both',
  manual: 'Manual edit',
};

const WHOLE_FILE_TEXT: Record<WholeFileChoice, string> = { ours: 'Keep mine', theirs: 'Keep theirs', delete: 'Delete file' };

const resolvedCount = (file: ConflictedFile) => (file.wholeFile ? (file.allResolved ? 1 : 0) : file.sections.filter((s) => s.resolved).length);
const totalCount = (file: ConflictedFile) => (file.wholeFile ? 1 : file.sections.length);

/** Covers the window while a pull's merge waits for the user's choices. */
export function ConflictScreen() {
  const status = useSyncStore((s) => s.status);
  const isResolving = useSyncStore((s) => s.isResolving);
  if (status !== 'conflict' || !isResolving) return null;
  return <ConflictResolver />;
}

function ConflictResolver() {
  const files = useSyncStore((s) => s.conflictedFiles);
  const lastError = useSyncStore((s) => s.lastError);
  const vaultPath = useActiveVaultPath();
  const [chosen, setChosen] = useState<string | null>(files[0]?.path ?? null);
  const [busy, setBusy] = useState(false);
  const file = files.find((f) => f.path === chosen) ?? null;
  const resolvedFiles = files.filter((f) => f.allResolved).length;
  const toast = useToastStore.getState().addToast;

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  };
  const abort = () =>
    run(async () => {
      if ((await useSyncStore.getState().abortMerge(vaultPath)) === 'done') toast('Merge aborted', 'info');
    });
  const applyAll = () =>
    run(async () => {
      if ((await useSyncStore.getState().applyAllResolutions(vaultPath)) === 'done') toast('All conflicts resolved', 'success');
    });
  const applyFile = (path: string) =>
    run(async () => {
      if ((await useSyncStore.getState().applyResolution(vaultPath, path)) === 'done') {
        toast(`Resolved ${path}`, 'success');
        setChosen(null);
      }
    });

  return (
    <div className="conflict-screen" role="dialog" aria-modal="true" aria-label="Merge Conflicts" data-screen="conflicts">
      <header className="conflict-screen__header">
        <WarningIcon size={20} className="conflict-screen__warning" />
        <div className="conflict-screen__title">
          <h2>Merge Conflicts</h2>
          <span>
            {resolvedFiles}/{files.length} files resolved
          </span>
        </div>
        <button type="button" className="btn btn--secondary" disabled={busy} onClick={abort}>
          Abort Merge
        </button>
        <button type="button" className="btn btn--primary" disabled={busy || files.some((f) => !f.allResolved)} onClick={applyAll}>
          Apply All &amp; Commit
        </button>
      </header>
      {lastError && (
        <div className="conflict-screen__error" role="alert">
          {lastError}
        </div>
      )}
      <div className="conflict-screen__main">
        <nav className="conflict-screen__files" aria-label="Conflicted Files">
          <h3>Conflicted Files</h3>
          {files.map((f) => (
            <button
              key={f.path}
              type="button"
              className={`conflict-file${f.path === chosen ? ' conflict-file--active' : ''}`}
              onClick={() => setChosen(f.path)}
            >
              {f.allResolved ? <CheckCircleIcon size={15} className="conflict-file__done" /> : <span className="conflict-file__open" aria-hidden="true" />}
              <span className="conflict-file__path">{f.path}</span>
              <span className="conflict-file__count">
                {resolvedCount(f)}/{totalCount(f)} sections
              </span>
            </button>
          ))}
        </nav>
        <section className="conflict-screen__pane">
          {files.length === 0 ? (
            <p className="conflict-screen__placeholder">Every file is resolved. Commit the merge to finish it, or abort it.</p>
          ) : file === null ? (
            <p className="conflict-screen__placeholder">Select a file to resolve</p>
          ) : (
            <>
              <div className="conflict-screen__file-head">
                <h3>{file.path}</h3>
                {file.allResolved && (
                  <button type="button" className="btn btn--primary btn--small" disabled={busy} onClick={() => applyFile(file.path)}>
                    Apply Resolution
                  </button>
                )}
              </div>
              {file.wholeFile ? (
                <WholeFileBlock file={file} />
              ) : (
                file.sections.map((section) => <SectionBlock key={section.id} path={file.path} section={section} />)
              )}
            </>
          )}
        </section>
      </div>
    </div>
  );
}

function SectionBlock({ path, section }: { path: string; section: ConflictSection }) {
  const [editing, setEditing] = useState<string | null>(null);
  const resolve = (resolution: ConflictResolution, manual?: string) => useSyncStore.getState().resolveSection(path, section.id, resolution, manual);
  return (
    <div className="conflict-section" data-section={section.id}>
      <div className="conflict-section__sides">
        <div className="conflict-side conflict-side--ours">
          <div className="conflict-side__label">Ours ({section.oursLabel})</div>
          <pre>{section.oursLines.length ? section.ours : '(empty)'}</pre>
        </div>
        <div className="conflict-side conflict-side--theirs">
          <div className="conflict-side__label">Theirs ({section.theirsLabel})</div>
          <pre>{section.theirsLines.length ? section.theirs : '(empty)'}</pre>
        </div>
      </div>
      {section.resolved && section.resolution ? (
        <p className="conflict-section__resolved">Resolved: {RESOLVED_TEXT[section.resolution]}</p>
      ) : editing !== null ? (
        <div className="conflict-section__manual">
          <div className="conflict-section__manual-head">
            <span>Manual Edit</span>
            <button type="button" className="btn btn--secondary btn--small" onClick={() => setEditing(null)}>
              Cancel
            </button>
            <button type="button" className="btn btn--primary btn--small" onClick={() => resolve('manual', editing)}>
              Save
            </button>
          </div>
          <textarea aria-label="Manual Edit" value={editing} onChange={(e) => setEditing(e.target.value)} />
        </div>
      ) : (
        <div className="conflict-section__buttons">
          <button type="button" className="btn btn--secondary btn--small" onClick={() => resolve('ours')}>
            Keep Ours
          </button>
          <button type="button" className="btn btn--secondary btn--small" onClick={() => resolve('theirs')}>
            Keep Theirs
          </button>
          <button type="button" className="btn btn--secondary btn--small" onClick={() => resolve('both')}>
            Keep Both
          </button>
          <button type="button" className="btn btn--secondary btn--small" onClick={() => setEditing(section.ours)}>
            Edit
          </button>
        </div>
      )}
    </div>
  );
}

function WholeFileBlock({ file }: { file: ConflictedFile }) {
  const whole = file.wholeFile!;
  const describe = (exists: boolean) => (exists ? 'changed' : 'deleted');
  return (
    <div className="conflict-section">
      <p className="conflict-section__reason">{whole.reason}</p>
      <div className="conflict-section__sides">
        <div className="conflict-side conflict-side--ours">
          <div className="conflict-side__label">Mine</div>
          <pre>{describe(whole.hasOurs)}</pre>
        </div>
        <div className="conflict-side conflict-side--theirs">
          <div className="conflict-side__label">Theirs</div>
          <pre>{describe(whole.hasTheirs)}</pre>
        </div>
      </div>
      {whole.choice ? (
        <p className="conflict-section__resolved">Resolved: {WHOLE_FILE_TEXT[whole.choice]}</p>
      ) : (
        <div className="conflict-section__buttons">
          {(['ours', 'theirs', 'delete'] as const).map((choice) => (
            <button key={choice} type="button" className="btn btn--secondary btn--small" onClick={() => useSyncStore.getState().chooseWholeFile(file.path, choice)}>
              {WHOLE_FILE_TEXT[choice]}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
