import { useEffect, useState } from 'react';
import { Modal } from '../../shell/Modal';
import type { DailyNoteMode } from '../../state/settingsDocument';
import { useSettingsStore } from '../../state/settingsStore';
import { useToastStore } from '../../state/toastStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useDailySetupStore } from './dailySetupStore';
import { folderNameProblem, openDailyNote } from './dailyNotes';
import './daily.css';

const NEW_FOLDER = '\u0000new';
const DEFAULT_NAME = 'Daily Notes';

/** Asks where daily notes go and how they work; then opens today's note. */
export function DailySetupDialog() {
  const open = useDailySetupStore((s) => s.open);
  if (!open) return null;
  return <SetupCard onClose={() => useDailySetupStore.getState().setOpen(false)} />;
}

function SetupCard({ onClose }: { onClose: () => void }) {
  const folders = useWorkspaceStore((s) => s.folders);
  const [choice, setChoice] = useState(NEW_FOLDER);
  const [name, setName] = useState(DEFAULT_NAME);
  const [mode, setMode] = useState<DailyNoteMode>(() => useSettingsStore.getState().dailyNoteMode);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => setError(null), [name, choice]);

  const save = async () => {
    const trimmed = name.trim() || DEFAULT_NAME;
    if (choice === NEW_FOLDER) {
      const problem = folderNameProblem(trimmed);
      if (problem) {
        setError(problem);
        return;
      }
    }
    setSaving(true);
    try {
      let path = choice;
      if (choice === NEW_FOLDER) {
        const existing = useWorkspaceStore.getState().folders.find((folder) => folder.path === trimmed);
        path = existing ? existing.path : (await useWorkspaceStore.getState().createFolder(trimmed, null)).path;
      }
      const settings = useSettingsStore.getState();
      settings.setDailyNotesFolderPath(path);
      settings.setDailyNoteMode(mode);
      onClose();
      await openDailyNote();
    } catch (failure) {
      setSaving(false);
      useToastStore.getState().addToast(failure instanceof Error ? failure.message : 'Failed to set up daily notes', 'error');
    }
  };

  return (
    <Modal
      open
      onClose={onClose}
      title="Daily Notes Setup"
      width="sm"
      className="daily-setup"
      footer={
        <>
          <button type="button" className="btn btn--secondary" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn--primary" disabled={saving} onClick={() => void save()}>
            {saving ? 'Saving...' : 'Save'}
          </button>
        </>
      }
    >
      <p className="daily-setup__intro">Choose where your daily notes should be stored and how they work.</p>
      <label className="daily-setup__field">
        <span>Folder</span>
        <select value={choice} onChange={(event) => setChoice(event.target.value)}>
          <option value={NEW_FOLDER}>Create new folder...</option>
          {folders.map((folder) => (
            <option key={folder.path} value={folder.path}>
              {folder.name}
            </option>
          ))}
        </select>
      </label>
      {choice === NEW_FOLDER && (
        <label className="daily-setup__field">
          <span>Folder name</span>
          <input value={name} placeholder={DEFAULT_NAME} onChange={(event) => setName(event.target.value)} aria-invalid={error !== null} />
        </label>
      )}
      {error && (
        <p className="daily-setup__error" role="alert">
          {error}
        </p>
      )}
      <fieldset className="daily-setup__modes">
        <legend>Mode</legend>
        {(
          [
            ['journal', 'Journal', 'Single note, append entries'],
            ['separate', 'Separate notes', 'One note per day'],
          ] as const
        ).map(([value, label, line]) => (
          <label key={value} className={`daily-setup__mode${mode === value ? ' is-active' : ''}`}>
            <input type="radio" name="daily-mode" value={value} checked={mode === value} onChange={() => setMode(value)} />
            <span className="daily-setup__mode-label">{label}</span>
            <span className="daily-setup__mode-line">{line}</span>
          </label>
        ))}
      </fieldset>
    </Modal>
  );
}
