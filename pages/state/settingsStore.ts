import { create } from 'zustand';
import { withPersistence, type PersistEnv } from './withPersistence';
import {
  SETTINGS_DEFAULTS,
  SETTINGS_DOCUMENT,
  type AttachmentPosition,
  type AttachmentSize,
  type ColorMode,
  type DailyNoteMode,
  type EditorBackground,
  type EditorWidth,
  type FontSize,
  type SettingsData,
  type StorageType,
  type ThemeId,
} from './settingsDocument';

export interface SettingsActions {
  setColorMode: (colorMode: ColorMode) => void;
  setThemeId: (themeId: ThemeId) => void;
  setFontSize: (fontSize: FontSize) => void;
  setEditorWidth: (editorWidth: EditorWidth) => void;
  setEditorBackground: (editorBackground: EditorBackground) => void;
  setEditorBackgroundCustom: (color: string) => void;
  setStrikethroughCheckedTasks: (on: boolean) => void;
  setShowLineNumbers: (on: boolean) => void;
  setStorageType: (storageType: StorageType) => void;
  setAttachmentPosition: (position: AttachmentPosition) => void;
  setAttachmentSize: (size: AttachmentSize) => void;
  setDailyNotesFolderPath: (path: string | null) => void;
  setDailyNoteMode: (mode: DailyNoteMode) => void;
  /** The single vault of older versions: read by the one-time import, written by onboarding. */
  setVault: (path: string | null, name: string | null) => void;
  clearVault: () => void;
  setOnboardingComplete: () => void;
}

export type SettingsState = SettingsData & SettingsActions;

export function createSettingsStore(env?: PersistEnv) {
  const store = create<SettingsState>()((set) => ({
    ...SETTINGS_DEFAULTS,
    setColorMode: (colorMode) => set({ colorMode }),
    setThemeId: (themeId) => set({ themeId }),
    setFontSize: (fontSize) => set({ fontSize }),
    setEditorWidth: (editorWidth) => set({ editorWidth }),
    setEditorBackground: (editorBackground) => set({ editorBackground }),
    setEditorBackgroundCustom: (editorBackgroundCustom) => set({ editorBackgroundCustom }),
    setStrikethroughCheckedTasks: (strikethroughCheckedTasks) => set({ strikethroughCheckedTasks }),
    setShowLineNumbers: (showLineNumbers) => set({ showLineNumbers }),
    setStorageType: (storageType) => set({ storageType }),
    setAttachmentPosition: (attachmentPosition) => set({ attachmentPosition }),
    setAttachmentSize: (attachmentSize) => set({ attachmentSize }),
    setDailyNotesFolderPath: (dailyNotesFolderPath) => set({ dailyNotesFolderPath }),
    setDailyNoteMode: (dailyNoteMode) => set({ dailyNoteMode }),
    setVault: (vaultPath, vaultName) => set({ vaultPath, vaultName }),
    clearVault: () => set({ vaultPath: null, vaultName: null }),
    setOnboardingComplete: () => set({ hasCompletedOnboarding: true }),
  }));
  return withPersistence(store, SETTINGS_DOCUMENT, env);
}

/** The settings of the app, persisted under "scrivlo-settings" (version 3). */
export const useSettingsStore = createSettingsStore();
