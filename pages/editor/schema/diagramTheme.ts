import { appliedTheme, themePalette } from '../../state/themeColors';

/** The theme part of Mermaid's settings: its "base" theme coloured from the palette on screen. */
export function diagramThemeConfig(): { theme: 'base'; themeVariables: Record<string, string | boolean> } {
  const { themeId, dark } = appliedTheme() ?? { themeId: 'paper', dark: false };
  const p = themePalette(themeId, dark);
  return {
    theme: 'base',
    themeVariables: {
      darkMode: dark,
      fontFamily: "'DM Sans', ui-sans-serif, system-ui, sans-serif",
      background: p.bgPrimary,
      primaryColor: p.bgTertiary,
      primaryTextColor: p.textPrimary,
      primaryBorderColor: p.borderStrong,
      secondaryColor: p.bgSecondary,
      secondaryTextColor: p.textPrimary,
      secondaryBorderColor: p.borderStrong,
      tertiaryColor: p.bgHover,
      tertiaryTextColor: p.textPrimary,
      tertiaryBorderColor: p.borderDefault,
      mainBkg: p.bgTertiary,
      nodeBorder: p.borderStrong,
      nodeTextColor: p.textPrimary,
      textColor: p.textPrimary,
      titleColor: p.textPrimary,
      lineColor: p.textSecondary,
      clusterBkg: p.bgSecondary,
      clusterBorder: p.borderStrong,
      edgeLabelBackground: p.bgPrimary,
      noteBkgColor: p.bgSecondary,
      noteTextColor: p.textPrimary,
      noteBorderColor: p.accentPrimary,
      actorBkg: p.bgTertiary,
      actorBorder: p.borderStrong,
      actorTextColor: p.textPrimary,
      signalColor: p.textSecondary,
      signalTextColor: p.textPrimary,
      labelBoxBkgColor: p.bgSecondary,
      labelTextColor: p.textPrimary,
      errorBkgColor: p.accentError,
      errorTextColor: p.textInverse,
    },
  };
}

/** A key that changes whenever diagrams must be drawn again for another palette. */
export function diagramThemeKey(): string {
  const theme = appliedTheme();
  return theme ? `${theme.themeId}/${theme.dark ? 'dark' : 'light'}` : 'paper/light';
}
