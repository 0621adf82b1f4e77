import { findTheme, PALETTE_KEYS, paletteVariable, type ThemePalette } from './themeList';

/** The 26 colour variables a theme gives; the stylesheet holds the Paper values. */
export const THEME_VARIABLES: readonly string[] = PALETTE_KEYS.map(paletteVariable);

export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

function prefersDark(): boolean {
  try {
    return typeof window.matchMedia === 'function' && window.matchMedia(DARK_SCHEME_QUERY).matches;
  } catch {
    return false;
  }
}

/** "dark" for "dark", "light" for "light", and the platform's preference for anything else. */
export function resolveColorMode(mode: string): 'light' | 'dark' {
  if (mode === 'dark' || mode === 'light') return mode;
  return prefersDark() ? 'dark' : 'light';
}

/** The palette a theme shows in one mode; an unknown id shows Paper. */
export function themePalette(themeId: string, dark: boolean): ThemePalette {
  const theme = findTheme(themeId) ?? findTheme('paper')!;
  return dark ? theme.dark : theme.light;
}

/** What the root element shows: the theme (unknown ids read as Paper) and the mode. */
export interface AppliedTheme {
  themeId: string;
  dark: boolean;
}

let applied: AppliedTheme | null = null;
const listeners = new Set<(theme: AppliedTheme) => void>();

/** The theme last applied to the page, or null before the first application. */
export function appliedTheme(): AppliedTheme | null {
  return applied;
}

/**
 * Calls the listener whenever the applied theme or mode changes, for content drawn with fixed
 * colours (diagrams) that must be drawn again. Returns the function that stops it.
 */
export function onThemeChange(listener: (theme: AppliedTheme) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Applies a theme to the root element: the class `dark` (and `data-mode`) for the mode, and for
 * a theme other than Paper all its variables inline. Paper clears them so the stylesheet shows;
 * an unknown id counts as Paper, so no colour of the previous theme stays behind.
 */
export function applyThemeColors(themeId: string, dark: boolean, root: HTMLElement = document.documentElement): void {
  const theme = findTheme(themeId);
  const id = theme ? theme.id : 'paper';
  root.classList.toggle('dark', dark);
  root.setAttribute('data-mode', dark ? 'dark' : 'light');
  root.setAttribute('data-theme', id);
  if (id === 'paper') {
    for (const name of THEME_VARIABLES) root.style.removeProperty(name);
  } else {
    const colors = dark ? theme!.dark : theme!.light;
    for (const key of PALETTE_KEYS) root.style.setProperty(paletteVariable(key), colors[key]);
  }

  if (root !== document.documentElement) return;
  const changed = !applied || applied.themeId !== id || applied.dark !== dark;
  applied = { themeId: id, dark };
  if (changed) {
    for (const listener of [...listeners]) {
      try {
        listener(applied);
      } catch (error) {
        console.error('Failed to follow the theme change:', error);
      }
    }
  }
}
