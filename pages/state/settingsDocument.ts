import { nullable, oneOf, readBoolean, readString } from './fieldReaders';
import type { PersistedDocument } from './withPersistence';

export const COLOR_MODES = ['system', 'light', 'dark'] as const;
export const THEME_IDS = ['paper', 'nord', 'rose-pine', 'dracula', 'ide', 'minimal'] as const;
export const FONT_SIZES = [14, 16, 18, 20] as const;
export const EDITOR_WIDTHS = ['narrow', 'default', 'wide', 'full'] as const;
export const EDITOR_BACKGROUNDS = ['none', 'warm', 'cool', 'sage', 'rose', 'custom'] as const;

export type ColorMode = (typeof COLOR_MODES)[number];
export type ThemeId = (typeof THEME_IDS)[number];
export type FontSize = (typeof FONT_SIZES)[number];
export type EditorWidth = (typeof EDITOR_WIDTHS)[number];
export type EditorBackground = (typeof EDITOR_BACKGROUNDS)[number];
export type StorageType = 'filesystem' | 'github';
export type AttachmentPosition = 'top' | 'bottom';
export type AttachmentSize = 'large' | 'medium' | 'small';
export type DailyNoteMode = 'journal' | 'separate';

export interface SettingsData {
  colorMode: ColorMode;
  themeId: ThemeId;
  fontSize: FontSize;
  editorWidth: EditorWidth;
  editorBackground: EditorBackground;
  editorBackgroundCustom: string;
  strikethroughCheckedTasks: boolean;
  showLineNumbers: boolean;
  vaultPath: string | null;
  vaultName: string | null;
  hasCompletedOnboarding: boolean;
  storageType: StorageType;
  attachmentPosition: AttachmentPosition;
  attachmentSize: AttachmentSize;
  dailyNotesFolderPath: string | null;
  dailyNoteMode: DailyNoteMode;
}

export const SETTINGS_KEY = 'scrivlo-settings';
export const SETTINGS_VERSION = 3;
export const DEFAULT_EDITOR_BACKGROUND_CUSTOM = '#FFFBF5';

export const SETTINGS_DEFAULTS: SettingsData = {
  colorMode: 'system',
  themeId: 'paper',
  fontSize: 16,
  editorWidth: 'default',
  editorBackground: 'none',
  editorBackgroundCustom: DEFAULT_EDITOR_BACKGROUND_CUSTOM,
  strikethroughCheckedTasks: true,
  showLineNumbers: false,
  vaultPath: null,
  vaultName: null,
  hasCompletedOnboarding: false,
  storageType: 'filesystem',
  attachmentPosition: 'top',
  attachmentSize: 'large',
  dailyNotesFolderPath: null,
  dailyNoteMode: 'journal',
};

const LEGACY_EDITOR_BACKGROUNDS = ['default', 'primary', 'secondary', 'tertiary'];

/** Brings a stored settings state of an older version up to the current shape. */
export function migrateSettings(stored: Record<string, unknown>, fromVersion: number): Record<string, unknown> {
  const state = { ...stored };
  if (fromVersion === 0) {
    // Version 0 kept the colour mode under `theme`.
    if ('theme' in state) {
      if (!('colorMode' in state)) state.colorMode = state.theme;
      delete state.theme;
    }
    if (!('themeId' in state)) state.themeId = 'paper';
    if (!('showLineNumbers' in state)) state.showLineNumbers = false;
  }
  if (fromVersion < 2) {
    state.dailyNoteMode = state.dailyNotesFolderPath ? 'separate' : 'journal';
  }
  if (fromVersion < 3) {
    if (LEGACY_EDITOR_BACKGROUNDS.includes(state.editorBackground as string)) state.editorBackground = 'none';
    if (!('editorBackgroundCustom' in state)) state.editorBackgroundCustom = DEFAULT_EDITOR_BACKGROUND_CUSTOM;
  }
  return state;
}

export const SETTINGS_DOCUMENT: PersistedDocument<SettingsData> = {
  key: SETTINGS_KEY,
  version: SETTINGS_VERSION,
  defaults: SETTINGS_DEFAULTS,
  readers: {
    colorMode: oneOf(...COLOR_MODES),
    themeId: oneOf(...THEME_IDS),
    fontSize: oneOf(...FONT_SIZES),
    editorWidth: oneOf(...EDITOR_WIDTHS),
    editorBackground: oneOf(...EDITOR_BACKGROUNDS),
    editorBackgroundCustom: readString,
    strikethroughCheckedTasks: readBoolean,
    showLineNumbers: readBoolean,
    vaultPath: nullable(readString),
    vaultName: nullable(readString),
    hasCompletedOnboarding: readBoolean,
    storageType: oneOf('filesystem', 'github'),
    attachmentPosition: oneOf('top', 'bottom'),
    attachmentSize: oneOf('large', 'medium', 'small'),
    dailyNotesFolderPath: nullable(readString),
    dailyNoteMode: oneOf('journal', 'separate'),
  },
  migrate: migrateSettings,
};
