import { describe, expect, it } from 'vitest';
import { createSettingsStore } from './settingsStore';
import { SETTINGS_DEFAULTS } from './settingsDocument';
import { memoryStorage, storedDocument } from './testSupport';

function loadSettings(state: Record<string, unknown>, version: number) {
  const storage = memoryStorage({ 'scrivlo-settings': JSON.stringify({ state, version }) });
  const store = createSettingsStore({ storage: () => storage, secrets: null });
  return { store, storage };
}

describe('settings store', () => {
  it.each([
    [
      'v0 colour mode under "theme"',
      { theme: 'dark' },
      0,
      { colorMode: 'dark', themeId: 'paper', showLineNumbers: false, dailyNoteMode: 'journal', editorBackground: 'none', editorBackgroundCustom: '#FFFBF5' },
    ],
    ['v0 keeps a colorMode already present', { theme: 'dark', colorMode: 'light', themeId: 'nord' }, 0, { colorMode: 'light', themeId: 'nord' }],
    ['v0 with a daily notes folder', { dailyNotesFolderPath: 'Daily', showLineNumbers: true }, 0, { dailyNoteMode: 'separate', showLineNumbers: true }],
    ['v1 with a daily notes folder', { dailyNotesFolderPath: 'Daily', dailyNoteMode: 'journal' }, 1, { dailyNoteMode: 'separate', dailyNotesFolderPath: 'Daily' }],
    ['v1 without a daily notes folder', { dailyNoteMode: 'separate' }, 1, { dailyNoteMode: 'journal' }],
    ['v2 with an old background name', { editorBackground: 'secondary', dailyNoteMode: 'separate' }, 2, { editorBackground: 'none', dailyNoteMode: 'separate', editorBackgroundCustom: '#FFFBF5' }],
    ['v2 keeps a current background and its custom colour', { editorBackground: 'custom', editorBackgroundCustom: '#112233' }, 2, { editorBackground: 'custom', editorBackgroundCustom: '#112233' }],
  ])('migrates %s to version 3 and writes it back', (_name, state, version, expected) => {
    const { store, storage } = loadSettings(state, version);
    expect(store.getState()).toMatchObject(expected);
    const written = storedDocument(storage, 'scrivlo-settings')!;
    expect(written.version).toBe(3);
    expect(written.state).toMatchObject(expected);
    expect(written.state).not.toHaveProperty('theme');
    expect(Object.keys(written.state).sort()).toEqual(Object.keys(SETTINGS_DEFAULTS).sort());
  });

  it('keeps the defaults of fields a current document lacks or holds in an unknown form', () => {
    const { store, storage } = loadSettings({ themeId: 'dracula', fontSize: 17, colorMode: 'blue', futureField: true }, 3);
    expect(store.getState()).toMatchObject({ ...SETTINGS_DEFAULTS, themeId: 'dracula' });
    expect(storage.writes).toHaveLength(0);
  });

  it('writes every change as the version 3 document and reads it back after a restart', () => {
    const storage = memoryStorage();
    const first = createSettingsStore({ storage: () => storage, secrets: null });
    first.getState().setThemeId('nord');
    first.getState().setVault('/home/me/notes', 'Notes');
    first.getState().setOnboardingComplete();
    expect(storedDocument(storage, 'scrivlo-settings')).toEqual({
      state: { ...SETTINGS_DEFAULTS, themeId: 'nord', vaultPath: '/home/me/notes', vaultName: 'Notes', hasCompletedOnboarding: true },
      version: 3,
    });

    const second = createSettingsStore({ storage: () => storage, secrets: null });
    expect(second.getState()).toMatchObject({ themeId: 'nord', vaultName: 'Notes', hasCompletedOnboarding: true });
    second.getState().clearVault();
    expect(second.getState()).toMatchObject({ vaultPath: null, vaultName: null });
  });
});
