import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installAppearance } from './appearance';
import { createSettingsStore } from './settingsStore';
import { memoryStorage } from './testSupport';
import { applyThemeColors, onThemeChange, THEME_VARIABLES } from './themeColors';
import { PALETTE_KEYS, paletteVariable, themeList } from './themeList';

const root = document.documentElement;
const inlineVariables = () => THEME_VARIABLES.filter((name) => root.style.getPropertyValue(name) !== '');

beforeEach(() => {
  root.className = '';
  root.removeAttribute('style');
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('applyThemeColors', () => {
  it('sets all 26 variables for a theme and clears every one when switching to Paper', () => {
    applyThemeColors('nord', false);
    expect(inlineVariables()).toHaveLength(26);
    expect(root.style.getPropertyValue('--color-folder-teal')).toBe('#88C0D0');

    applyThemeColors('paper', true);
    expect(inlineVariables()).toEqual([]);
    expect(root.classList.contains('dark')).toBe(true);
  });

  it('gives the IDE dark palette in full', () => {
    applyThemeColors('ide', true);
    const shown = Object.fromEntries(THEME_VARIABLES.map((name) => [name, root.style.getPropertyValue(name)]));
    expect(shown).toEqual({
      '--color-bg-primary': '#1E1E1E',
      '--color-bg-secondary': '#252526',
      '--color-bg-tertiary': '#2D2D2D',
      '--color-bg-hover': '#353535',
      '--color-bg-active': '#3D3D3D',
      '--color-bg-inverse': '#FFFFFF',
      '--color-text-primary': '#D4D4D4',
      '--color-text-secondary': '#ABABAB',
      '--color-text-tertiary': '#6A6A6A',
      '--color-text-inverse': '#1E1E1E',
      '--color-text-link': '#4FC1FF',
      '--color-border-default': '#2D2D2D',
      '--color-border-strong': '#3D3D3D',
      '--color-border-focus': '#007ACC',
      '--color-accent-primary': '#007ACC',
      '--color-accent-primary-hover': '#1A8AD4',
      '--color-accent-secondary': '#6A6A6A',
      '--color-accent-success': '#4EC957',
      '--color-accent-warning': '#CCA700',
      '--color-accent-error': '#F14C4C',
      '--color-folder-blue': '#4FC1FF',
      '--color-folder-green': '#4EC957',
      '--color-folder-orange': '#CCA700',
      '--color-folder-purple': '#C586C0',
      '--color-folder-red': '#F14C4C',
      '--color-folder-teal': '#4EC9B0',
    });
  });

  it('shows Paper for an unknown theme id instead of keeping the previous colours', () => {
    applyThemeColors('dracula', true);
    applyThemeColors('solarized', true);
    expect(inlineVariables()).toEqual([]);
    expect(root.getAttribute('data-theme')).toBe('paper');
  });

  it('tells listeners only when the theme or the mode really changes', () => {
    applyThemeColors('paper', false);
    const seen: string[] = [];
    const stop = onThemeChange(({ themeId, dark }) => seen.push(`${themeId}/${dark ? 'dark' : 'light'}`));
    applyThemeColors('paper', false);
    applyThemeColors('minimal', false);
    applyThemeColors('minimal', true);
    applyThemeColors('unknown', false);
    stop();
    applyThemeColors('nord', false);
    expect(seen).toEqual(['minimal/light', 'minimal/dark', 'paper/light']);
  });
});

describe('the stylesheet and the theme table', () => {
  const css = readFileSync(resolve(__dirname, '../../assets/styles/themes/paper.css'), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '');
  /** The variables of the first rule whose selector list contains `selector`. */
  const ruleValues = (selector: string) => {
    const rule = css.split('}').find((block) => block.split('{')[0].split(',').some((s) => s.trim() === selector))!;
    return Object.fromEntries([...rule.matchAll(/(--color-[a-z-]+):\s*(#[0-9a-fA-F]{6})/g)].map(([, name, value]) => [name, value.toUpperCase()]));
  };

  it.each([
    [':root', 'light'],
    [':root.dark', 'dark'],
  ] as const)('%s holds the Paper %s palette', (selector, mode) => {
    const paper = themeList[0][mode];
    expect(ruleValues(selector)).toEqual(Object.fromEntries(PALETTE_KEYS.map((key) => [paletteVariable(key), paper[key]])));
  });

  it('lists six themes whose palettes are all hexadecimal colours', () => {
    expect(themeList.map((theme) => theme.id)).toEqual(['paper', 'nord', 'rose-pine', 'dracula', 'ide', 'minimal']);
    for (const theme of themeList) {
      for (const colors of [theme.light, theme.dark]) expect(Object.values(colors).every((c) => /^#[0-9A-F]{6}$/.test(c))).toBe(true);
    }
  });
});

describe('following the platform preference', () => {
  it('listens to the platform only while the mode is "system"', () => {
    const listeners = new Set<() => void>();
    let platformDark = false;
    vi.stubGlobal('matchMedia', (query: string) => ({
      media: query,
      get matches() {
        return platformDark;
      },
      addEventListener: (_type: string, fn: () => void) => listeners.add(fn),
      removeEventListener: (_type: string, fn: () => void) => listeners.delete(fn),
    }));
    vi.stubGlobal('requestAnimationFrame', () => 1);
    vi.stubGlobal('cancelAnimationFrame', () => {});
    const settings = createSettingsStore({ storage: () => memoryStorage(), secrets: null });
    settings.getState().setThemeId('rose-pine');
    const stop = installAppearance(settings);
    expect(listeners.size).toBe(1);

    platformDark = true;
    listeners.forEach((fn) => fn());
    expect(root.style.getPropertyValue('--color-bg-primary')).toBe('#191724');

    settings.getState().setColorMode('light');
    expect(listeners.size).toBe(0);
    expect(root.style.getPropertyValue('--color-bg-primary')).toBe('#FAF4ED');

    settings.getState().setColorMode('system');
    expect(listeners.size).toBe(1);
    expect(root.classList.contains('dark')).toBe(true);
    stop();
    expect(listeners.size).toBe(0);
  });
});
