/*
 * Applies the saved colour mode and theme before the first paint. Loaded as a blocking script
 * at the top of every page's head, before any other script: plain ES2017, no imports, never
 * throws. It sets what the runtime applier sets (class "dark", data-mode, data-theme, and for
 * themes other than Paper the page background and text); the full palette follows at start.
 */
(function () {
  try {
    var FIRST_PAINT_COLORS = {
      nord: { light: ['#ECEFF4', '#2E3440'], dark: ['#2E3440', '#ECEFF4'] },
      'rose-pine': { light: ['#FAF4ED', '#575279'], dark: ['#191724', '#E0DEF4'] },
      dracula: { light: ['#F8F8F2', '#282A36'], dark: ['#282A36', '#F8F8F2'] },
      ide: { light: ['#FFFFFF', '#1E1E1E'], dark: ['#1E1E1E', '#D4D4D4'] },
      minimal: { light: ['#FAFAFA', '#1A1A1A'], dark: ['#161616', '#E5E5E5'] }
    };
    var MODES = ['system', 'light', 'dark'];

    // An absent, unreadable or misshapen document gives the defaults, as the settings store does.
    var settings = {};
    try {
      var parsed = JSON.parse(window.localStorage.getItem('scrivlo-settings') || '{}');
      if (parsed && typeof parsed === 'object') {
        var state = 'state' in parsed ? parsed.state : parsed;
        if (state && typeof state === 'object' && !Array.isArray(state)) settings = state;
      }
    } catch (e) {
      settings = {};
    }

    var mode = MODES.indexOf(settings.colorMode) >= 0 ? settings.colorMode
      : MODES.indexOf(settings.theme) >= 0 ? settings.theme
      : 'system';
    var themeId = settings.themeId === 'paper' || FIRST_PAINT_COLORS.hasOwnProperty(settings.themeId)
      ? settings.themeId
      : 'paper';

    var dark = mode === 'dark';
    if (mode === 'system') {
      try {
        dark = typeof window.matchMedia === 'function' &&
          window.matchMedia('(prefers-color-scheme:dark)').matches;
      } catch (e) {
        dark = false;
      }
    }

    var root = document.documentElement;
    if (dark) root.classList.add('dark');
    else root.classList.remove('dark');
    root.setAttribute('data-mode', dark ? 'dark' : 'light');
    root.setAttribute('data-theme', themeId);
    var colors = FIRST_PAINT_COLORS[themeId];
    if (colors) {
      var pair = dark ? colors.dark : colors.light;
      root.style.setProperty('--color-bg-primary', pair[0]);
      root.style.setProperty('--color-text-primary', pair[1]);
    }
  } catch (e) {
    // The page paints with the stylesheet's defaults.
  }
})();
