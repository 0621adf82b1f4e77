import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyThemeColors, resolveColorMode } from './themeColors';
import { createSettingsStore } from './settingsStore';
import { installAppearance } from './appearance';
import { memoryStorage } from './testSupport';

const BOOT_SCRIPT = readFileSync(resolve(__dirname, '../../assets/public/theme-boot.js'), 'utf8');
const root = document.documentElement;

/** A platform colour-scheme preference that tests can flip. */
function stubColorScheme(dark: boolean) {
  const platform = { dark, listeners: new Set<() => void>() };
  vi.stubGlobal('matchMedia', (query: string) => ({
    media: query,
    get matches() {
      return /prefers-color-scheme:\s*dark/.test(query) && platform.dark;
    },
    addEventListener: (_type: string, fn: () => void) => platform.listeners.add(fn),
    removeEventListener: (_type: string, fn: () => void) => platform.listeners.delete(fn),
  }));
  return {
    set(next: boolean) {
      platform.dark = next;
      platform.listeners.forEach((fn) => fn());
    },
  };
}

function resetRoot() {
  root.className = '';
  root.removeAttribute('style');
  root.removeAttribute('data-mode');
  root.removeAttribute('data-theme');
}

function rootLook() {
  return {
    dark: root.classList.contains('dark'),
    mode: root.getAttribute('data-mode'),
    theme: root.getAttribute('data-theme'),
    bg: root.style.getPropertyValue('--color-bg-primary'),
    text: root.style.getPropertyValue('--color-text-primary'),
  };
}

beforeEach(() => {
  localStorage.clear();
  resetRoot();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const doc = (state: unknown, version = 3) => JSON.stringify({ state, version });

describe('theme before the first paint', () => {
  it.each([
    ['no document, light platform', null, false, { dark: false, theme: 'paper', bg: '' }],
    ['no document, dark platform', null, true, { dark: true, theme: 'paper', bg: '' }],
    ['nord in dark mode', doc({ colorMode: 'dark', themeId: 'nord' }), false, { dark: true, theme: 'nord', bg: '#2E3440', text: '#ECEFF4' }],
    ['dracula following a dark platform', doc({ colorMode: 'system', themeId: 'dracula' }), true, { dark: true, bg: '#282A36', text: '#F8F8F2' }],
    ['ide in light mode', doc({ colorMode: 'light', themeId: 'ide' }), true, { dark: false, mode: 'light', bg: '#FFFFFF', text: '#1E1E1E' }],
    ['a version 0 document', doc({ theme: 'dark' }, 0), false, { dark: true, theme: 'paper' }],
    ['invalid JSON', '{"state":', true, { dark: true, theme: 'paper', bg: '' }],
    ['a state that is not an object', doc(5), true, { dark: true, theme: 'paper' }],
    ['an unknown theme and mode', doc({ colorMode: 'blue', themeId: 'solarized' }), false, { dark: false, theme: 'paper', bg: '' }],
  ])('%s: the script and the runtime applier agree', (_name, stored, platformDark, expected) => {
    stubColorScheme(platformDark);
    if (stored !== null) localStorage.setItem('scrivlo-settings', stored);

    new Function(BOOT_SCRIPT)();
    const boot = rootLook();
    expect(boot).toMatchObject(expected);

    resetRoot();
    const { colorMode, themeId } = createSettingsStore({ secrets: null }).getState();
    applyThemeColors(themeId, resolveColorMode(colorMode) === 'dark');
    expect(rootLook()).toEqual(boot);
  });

  it('never throws, even without local storage or matchMedia', () => {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.stubGlobal('matchMedia', undefined);
    expect(() => new Function(BOOT_SCRIPT)()).not.toThrow();
    expect(rootLook()).toMatchObject({ dark: false, theme: 'paper' });
  });
});

describe('keeping the theme applied', () => {
  let frame: FrameRequestCallback | null;
  beforeEach(() => {
    frame = null;
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
      frame = cb;
      return 1;
    });
    vi.stubGlobal('cancelAnimationFrame', () => {});
  });

  it('follows settings changes and the platform preference while in system mode', () => {
    const platform = stubColorScheme(false);
    const settings = createSettingsStore({ storage: () => memoryStorage(), secrets: null });
    settings.getState().setThemeId('nord');
    const stop = installAppearance(settings);
    expect(rootLook()).toMatchObject({ dark: false, bg: '#ECEFF4' });
    expect(root.classList.contains('theme-ready')).toBe(false);
    frame!(0);
    expect(root.classList.contains('theme-ready')).toBe(true);

    platform.set(true);
    expect(rootLook()).toMatchObject({ dark: true, bg: '#2E3440', text: '#ECEFF4' });

    settings.getState().setThemeId('paper');
    expect(root.getAttribute('style') ?? '').not.toContain('--color');
    expect(rootLook()).toMatchObject({ dark: true, theme: 'paper' });

    settings.getState().setColorMode('light');
    platform.set(true);
    expect(rootLook()).toMatchObject({ dark: false, mode: 'light' });
    stop();
    settings.getState().setColorMode('dark');
    expect(rootLook().dark).toBe(false);
  });
});
