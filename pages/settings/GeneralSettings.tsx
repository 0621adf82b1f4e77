import { useEffect } from 'react';
import { useAIStore } from '../ai/aiStore';
import { canUpdate } from '../bridge/updater';
import { useGitHubStore } from '../state/githubStore';
import { useSettingsStore } from '../state/settingsStore';
import { useUIStore, type EditorMode } from '../state/uiStore';
import { useWorkspaceStore } from '../state/workspaceStore';
import { getFileSystemProvider } from '../storage/activeStorage';
import { selectActiveVault, useVaultStore } from '../storage/vaults/vaultStore';
import { ScreenHeading, SelectField, type Choice } from './controls';
import { DigestSection } from './DigestSection';
import { digestAvailable } from './digestForm';
import { UpdatesSection } from './UpdatesSection';

const EDITOR_MODES: Choice<EditorMode>[] = [
  { label: 'WYSIWYG', value: 'wysiwyg' },
  { label: 'Markdown', value: 'markdown' },
];

const DAILY_MODES: Choice<'journal' | 'separate'>[] = [
  { label: 'Journal (single note, append entries)', value: 'journal' },
  { label: 'Separate notes (one per day)', value: 'separate' },
];

function useDigestAvailable(): boolean {
  const vaultType = useVaultStore((s) => selectActiveVault(s)?.storageType);
  const settingsType = useSettingsStore((s) => s.storageType);
  const dailyNoteMode = useSettingsStore((s) => s.dailyNoteMode);
  const dailyNotesFolderPath = useSettingsStore((s) => s.dailyNotesFolderPath);
  const token = useGitHubStore((s) => s.token);
  const selectedRepo = useGitHubStore((s) => s.selectedRepo);
  const provider = useAIStore((s) => s.provider);
  const apiKey = useAIStore((s) => s.apiKey);
  const model = useAIStore((s) => s.model);
  const storageType = vaultType ?? settingsType;
  return digestAvailable({ storageType, dailyNoteMode, dailyNotesFolderPath, token, selectedRepo, provider, apiKey, model });
}

export function GeneralSettings() {
  const editorMode = useUIStore((s) => s.editorMode);
  const setEditorMode = useUIStore((s) => s.setEditorMode);
  const folder = useSettingsStore((s) => s.dailyNotesFolderPath);
  const mode = useSettingsStore((s) => s.dailyNoteMode);
  const folders = useWorkspaceStore((s) => s.folders);
  const showDigest = useDigestAvailable();

  useEffect(() => {
    // Opened straight from an address, the open vault's folders are not listed yet.
    if (useWorkspaceStore.getState().folders.length === 0 && getFileSystemProvider()) {
      useWorkspaceStore.getState().loadFolders().catch((error: unknown) => console.error('Failed to load folders:', error));
    }
  }, []);

  const folderChoices: Choice<string | null>[] = [{ label: 'Not configured', value: null }, ...folders.map((f) => ({ label: f.name, value: f.path }))];
  if (folder && !folders.some((f) => f.path === folder)) folderChoices.push({ label: folder, value: folder });

  return (
    <>
      <ScreenHeading title="General" subtitle="Customize your editor experience." />
      <div className="settings-stack">
        <SelectField label="Default Editor Mode" value={editorMode} choices={EDITOR_MODES} onChange={setEditorMode} />
        <SelectField
          label="Daily Notes Folder"
          help="Folder where daily notes are created (Cmd+D)."
          value={folder}
          choices={folderChoices}
          onChange={(path) => useSettingsStore.getState().setDailyNotesFolderPath(path)}
        />
        <SelectField
          label="Daily Note Mode"
          help="Journal mode uses a single note with timestamped headings. Separate mode creates one note per day."
          value={mode}
          choices={DAILY_MODES}
          disabled={!folder}
          onChange={(next) => useSettingsStore.getState().setDailyNoteMode(next)}
        />
      </div>
      {showDigest && (
        <>
          <hr className="settings-divider" />
          <DigestSection />
        </>
      )}
      {canUpdate() && (
        <>
          <hr className="settings-divider" />
          <UpdatesSection />
        </>
      )}
    </>
  );
}
