import { applyThemeColors, DARK_SCHEME_QUERY, resolveColorMode } from './themeColors';
import { useSettingsStore } from './settingsStore';

type SettingsSource = Pick<typeof useSettingsStore, 'getState' | 'subscribe'>;

/**
 * Keeps the colour mode and theme of the settings applied to the page: now, on every change,
 * and, while the mode is "system", on every change of the platform's preference (the listener
 * is attached only in that mode). One frame after the first application the class `theme-ready`
 * turns on the colour transitions, so a theme switch fades while the first paint does not.
 * Returns the function that stops it.
 */
export function installAppearance(settings: SettingsSource = useSettingsStore): () => void {
  const media = typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : null;
  let following = false;

  const apply = () => {
    const { colorMode, themeId } = settings.getState();
    applyThemeColors(themeId, resolveColorMode(colorMode) === 'dark');
  };
  const follow = (on: boolean) => {
    if (!media || on === following) return;
    following = on;
    if (on) media.addEventListener('change', apply);
    else media.removeEventListener('change', apply);
  };

  apply();
  follow(settings.getState().colorMode === 'system');
  const frame = requestAnimationFrame(() => document.documentElement.classList.add('theme-ready'));
  const unsubscribe = settings.subscribe((state, prev) => {
    if (state.colorMode !== prev.colorMode || state.themeId !== prev.themeId) apply();
    if (state.colorMode !== prev.colorMode) follow(state.colorMode === 'system');
  });
  return () => {
    cancelAnimationFrame(frame);
    unsubscribe();
    follow(false);
  };
}
