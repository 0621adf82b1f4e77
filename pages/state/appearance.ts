import { applyThemeColors, DARK_SCHEME_QUERY, resolveColorMode } from './themeColors';
import { useSettingsStore } from './settingsStore';

type SettingsSource = Pick<typeof useSettingsStore, 'getState' | 'subscribe'>;

/**
 * Keeps the colour mode and theme of the settings applied to the page: now, on every change,
 * and, in "system" mode, on every change of the platform's preference. One frame after the
 * first application the class `theme-ready` turns on the colour transitions, so a theme switch
 * fades while the first paint does not. Returns the function that stops it.
 */
export function installAppearance(settings: SettingsSource = useSettingsStore): () => void {
  const media = typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : null;
  const apply = () => {
    const { colorMode, themeId } = settings.getState();
    applyThemeColors(themeId, resolveColorMode(colorMode) === 'dark');
  };
  const onSchemeChange = () => {
    if (settings.getState().colorMode === 'system') apply();
  };

  apply();
  media?.addEventListener('change', onSchemeChange);
  const frame = requestAnimationFrame(() => document.documentElement.classList.add('theme-ready'));
  const unsubscribe = settings.subscribe((state, prev) => {
    if (state.colorMode !== prev.colorMode || state.themeId !== prev.themeId) apply();
  });
  return () => {
    cancelAnimationFrame(frame);
    unsubscribe();
    media?.removeEventListener('change', onSchemeChange);
  };
}
