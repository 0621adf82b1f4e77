import { THEME_IDS, type ThemeId } from './settingsDocument';

/** The 26 colour variables a theme gives; the stylesheet holds the Paper values. */
export const THEME_VARIABLES = [
  '--color-bg-primary',
  '--color-bg-secondary',
  '--color-bg-tertiary',
  '--color-bg-hover',
  '--color-bg-active',
  '--color-bg-inverse',
  '--color-text-primary',
  '--color-text-secondary',
  '--color-text-tertiary',
  '--color-text-inverse',
  '--color-text-link',
  '--color-border-default',
  '--color-border-strong',
  '--color-border-focus',
  '--color-accent-primary',
  '--color-accent-primary-hover',
  '--color-accent-secondary',
  '--color-accent-success',
  '--color-accent-warning',
  '--color-accent-error',
  '--color-folder-blue',
  '--color-folder-green',
  '--color-folder-orange',
  '--color-folder-purple',
  '--color-folder-red',
  '--color-folder-teal',
] as const;

/**
 * Page background and text of the themes other than Paper, per mode: what the first paint
 * shows (theme-boot.js carries the same table). The full palettes of these themes extend it.
 */
export const FIRST_PAINT_COLORS: Record<Exclude<ThemeId, 'paper'>, { light: [string, string]; dark: [string, string] }> = {
  nord: { light: ['#ECEFF4', '#2E3440'], dark: ['#2E3440', '#ECEFF4'] },
  'rose-pine': { light: ['#FAF4ED', '#575279'], dark: ['#191724', '#E0DEF4'] },
  dracula: { light: ['#F8F8F2', '#282A36'], dark: ['#282A36', '#F8F8F2'] },
  ide: { light: ['#FFFFFF', '#1E1E1E'], dark: ['#1E1E1E', '#D4D4D4'] },
  minimal: { light: ['#FAFAFA', '#1A1A1A'], dark: ['#161616', '#E5E5E5'] },
};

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

/** The inline variables of a theme in one mode; empty for Paper, null for an unknown id. */
export function themeVariables(themeId: string, dark: boolean): Record<string, string> | null {
  if (themeId === 'paper') return {};
  if (!(THEME_IDS as readonly string[]).includes(themeId)) return null;
  const [bg, text] = FIRST_PAINT_COLORS[themeId as Exclude<ThemeId, 'paper'>][dark ? 'dark' : 'light'];
  return { '--color-bg-primary': bg, '--color-text-primary': text };
}

/**
 * Applies a theme to the root element: the class `dark` (and `data-mode`) for the mode, and for
 * a theme other than Paper its variables inline; Paper clears them so the stylesheet shows.
 * An unknown theme id changes nothing beyond the mode.
 */
export function applyThemeColors(themeId: string, dark: boolean, root: HTMLElement = document.documentElement): void {
  root.classList.toggle('dark', dark);
  root.setAttribute('data-mode', dark ? 'dark' : 'light');
  const vars = themeVariables(themeId, dark);
  if (!vars) return;
  root.setAttribute('data-theme', themeId);
  for (const name of THEME_VARIABLES) {
    if (name in vars) root.style.setProperty(name, vars[name]);
    else root.style.removeProperty(name);
  }
}
