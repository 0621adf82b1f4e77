import { useSyncExternalStore } from 'react';
import { editorBackgroundVar } from '../state/editorAppearance';
import { appliedTheme, onThemeChange, resolveColorMode } from '../state/themeColors';
import { themeList, type Theme } from '../state/themeList';
import type { AttachmentPosition, AttachmentSize, ColorMode, EditorBackground, EditorWidth, FontSize } from '../state/settingsDocument';
import { useSettingsStore } from '../state/settingsStore';
import { ScreenHeading, Section, SelectField, SwitchRow, type Choice } from './controls';

const COLOR_MODES: Choice<ColorMode>[] = [
  { label: 'System', value: 'system' },
  { label: 'Light', value: 'light' },
  { label: 'Dark', value: 'dark' },
];

const FONT_SIZES: Choice<FontSize>[] = [
  { label: 'Small (14px)', value: 14 },
  { label: 'Default (16px)', value: 16 },
  { label: 'Large (18px)', value: 18 },
  { label: 'Extra Large (20px)', value: 20 },
];

const WIDTHS: Choice<EditorWidth>[] = [
  { label: 'Narrow (672px)', value: 'narrow' },
  { label: 'Default (768px)', value: 'default' },
  { label: 'Wide (1024px)', value: 'wide' },
  { label: 'Full Width', value: 'full' },
];

const POSITIONS: Choice<AttachmentPosition>[] = [
  { label: 'Top', value: 'top' },
  { label: 'Bottom', value: 'bottom' },
];

const SIZES: Choice<AttachmentSize>[] = [
  { label: 'Large', value: 'large' },
  { label: 'Medium', value: 'medium' },
  { label: 'Small', value: 'small' },
];

const TINTS: Choice<Exclude<EditorBackground, 'custom'>>[] = [
  { label: 'None', value: 'none' },
  { label: 'Warm', value: 'warm' },
  { label: 'Cool', value: 'cool' },
  { label: 'Sage', value: 'sage' },
  { label: 'Rose', value: 'rose' },
];

/** Whether the page shows its dark palette now (following the platform in "system" mode). */
function useDarkNow(): boolean {
  const colorMode = useSettingsStore((s) => s.colorMode);
  const dark = useSyncExternalStore(onThemeChange, () => appliedTheme()?.dark ?? null);
  return dark ?? resolveColorMode(colorMode) === 'dark';
}

function ThemeCard({ theme, dark, chosen }: { theme: Theme; dark: boolean; chosen: boolean }) {
  const p = dark ? theme.dark : theme.light;
  return (
    <button
      type="button"
      className={`theme-card${chosen ? ' theme-card--chosen' : ''}`}
      aria-pressed={chosen}
      onClick={() => useSettingsStore.getState().setThemeId(theme.id)}
    >
      <span className="theme-card__preview" style={{ background: p.bgPrimary }} aria-hidden="true">
        <span className="theme-card__dots">
          {[p.bgSecondary, p.bgTertiary, p.accentPrimary, p.textPrimary].map((color, i) => (
            <span key={i} className="theme-card__dot" style={{ background: color, borderColor: p.borderDefault }} />
          ))}
        </span>
        <span className="theme-card__bar" style={{ background: p.textPrimary, opacity: 0.7, width: '70%' }} />
        <span className="theme-card__bar" style={{ background: p.textSecondary, opacity: 0.4, width: '90%' }} />
        <span className="theme-card__bar" style={{ background: p.textSecondary, opacity: 0.4, width: '55%' }} />
      </span>
      <span className="theme-card__name">{theme.name}</span>
      <span className="theme-card__description">{theme.description}</span>
    </button>
  );
}

function BackgroundPicker() {
  const background = useSettingsStore((s) => s.editorBackground);
  const custom = useSettingsStore((s) => s.editorBackgroundCustom);
  const settings = useSettingsStore.getState;
  const fill = background === 'none' ? 'var(--color-bg-primary)' : editorBackgroundVar(background, custom);
  return (
    <div className="settings-field">
      <span className="settings-field__label" id="editor-background-label">
        Background
      </span>
      <div className="swatches" role="radiogroup" aria-labelledby="editor-background-label">
        {TINTS.map((tint) => (
          <button
            key={tint.value}
            type="button"
            role="radio"
            aria-checked={background === tint.value}
            aria-label={tint.label}
            title={tint.label}
            className={`swatch${background === tint.value ? ' swatch--chosen' : ''}${tint.value === 'none' ? ' swatch--none' : ''}`}
            style={tint.value === 'none' ? undefined : { background: editorBackgroundVar(tint.value, custom) }}
            onClick={() => settings().setEditorBackground(tint.value)}
          />
        ))}
        <label
          className={`swatch swatch--custom${background === 'custom' ? ' swatch--chosen' : ''}`}
          style={{ background: custom }}
          title="Custom"
        >
          <input
            type="color"
            className="visually-hidden"
            aria-label="Custom"
            value={/^#[0-9a-f]{6}$/i.test(custom) ? custom : '#fffbf5'}
            onClick={() => settings().setEditorBackground('custom')}
            onChange={(event) => {
              settings().setEditorBackgroundCustom(event.target.value.toUpperCase());
              settings().setEditorBackground('custom');
            }}
          />
        </label>
      </div>
      <div className="background-preview" aria-hidden="true">
        <span className="background-preview__strip" />
        <span className="background-preview__page" style={{ background: fill }}>
          <span className="background-preview__bar" style={{ width: '60%' }} />
          <span className="background-preview__bar" style={{ width: '85%' }} />
          <span className="background-preview__bar" style={{ width: '40%' }} />
        </span>
      </div>
      <p className="settings-field__help">Applies to the writing area within the editor width</p>
    </div>
  );
}

export function AppearanceSettings() {
  const s = useSettingsStore();
  const dark = useDarkNow();
  return (
    <>
      <ScreenHeading title="Appearance" subtitle="Customize colors, themes, and display options." />
      <Section title="Theme">
        <div className="settings-field">
          <span className="settings-field__label" id="color-mode-label">
            Color Mode
          </span>
          <div className="segmented" role="radiogroup" aria-labelledby="color-mode-label">
            {COLOR_MODES.map((m) => (
              <button
                key={m.value}
                type="button"
                role="radio"
                aria-checked={s.colorMode === m.value}
                className={`segmented__option${s.colorMode === m.value ? ' segmented__option--chosen' : ''}`}
                onClick={() => s.setColorMode(m.value)}
              >
                {m.label}
              </button>
            ))}
          </div>
        </div>
        <div className="theme-grid">
          {themeList.map((theme) => (
            <ThemeCard key={theme.id} theme={theme} dark={dark} chosen={s.themeId === theme.id} />
          ))}
        </div>
      </Section>
      <Section title="Editor">
        <div className="settings-grid">
          <SelectField label="Font Size" value={s.fontSize} choices={FONT_SIZES} onChange={s.setFontSize} />
          <SelectField label="Width" value={s.editorWidth} choices={WIDTHS} onChange={s.setEditorWidth} />
          <SelectField label="Attachments" value={s.attachmentPosition} choices={POSITIONS} onChange={s.setAttachmentPosition} />
          <SelectField label="Attachment Size" value={s.attachmentSize} choices={SIZES} onChange={s.setAttachmentSize} />
        </div>
        <BackgroundPicker />
      </Section>
      <Section title="Behavior">
        <SwitchRow
          title="Strikethrough Completed Tasks"
          description="Cross out checked task list items"
          checked={s.strikethroughCheckedTasks}
          onChange={s.setStrikethroughCheckedTasks}
        />
        <SwitchRow title="Line Numbers" description="Show line numbers in the editor" checked={s.showLineNumbers} onChange={s.setShowLineNumbers} />
      </Section>
    </>
  );
}
