import type { ThemeId } from './settingsDocument';

/** The 26 colours of one palette, each named after its variable (`bgPrimary` for `--color-bg-primary`). */
export interface ThemePalette {
  bgPrimary: string;
  bgSecondary: string;
  bgTertiary: string;
  bgHover: string;
  bgActive: string;
  bgInverse: string;
  textPrimary: string;
  textSecondary: string;
  textTertiary: string;
  textInverse: string;
  textLink: string;
  borderDefault: string;
  borderStrong: string;
  borderFocus: string;
  accentPrimary: string;
  accentPrimaryHover: string;
  accentSecondary: string;
  accentSuccess: string;
  accentWarning: string;
  accentError: string;
  folderBlue: string;
  folderGreen: string;
  folderOrange: string;
  folderPurple: string;
  folderRed: string;
  folderTeal: string;
}

export interface Theme {
  id: ThemeId;
  name: string;
  description: string;
  light: ThemePalette;
  dark: ThemePalette;
}

/** Palette keys in variable order: backgrounds, texts, borders, accents, folder colours. */
export const PALETTE_KEYS: readonly (keyof ThemePalette)[] = [
  'bgPrimary', 'bgSecondary', 'bgTertiary', 'bgHover', 'bgActive', 'bgInverse',
  'textPrimary', 'textSecondary', 'textTertiary', 'textInverse', 'textLink',
  'borderDefault', 'borderStrong', 'borderFocus',
  'accentPrimary', 'accentPrimaryHover', 'accentSecondary', 'accentSuccess', 'accentWarning', 'accentError',
  'folderBlue', 'folderGreen', 'folderOrange', 'folderPurple', 'folderRed', 'folderTeal',
];

/** `bgPrimary` -> `--color-bg-primary`. */
export function paletteVariable(key: keyof ThemePalette): string {
  return `--color-${key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
}

/** A palette from its colours written in variable order, one group per line. */
function palette(...groups: string[]): ThemePalette {
  const colors = groups.join(' ').split(/\s+/);
  if (colors.length !== PALETTE_KEYS.length) throw new Error(`A palette has ${PALETTE_KEYS.length} colours, not ${colors.length}`);
  return Object.fromEntries(PALETTE_KEYS.map((key, i) => [key, colors[i]])) as unknown as ThemePalette;
}

/** The six themes, in the order of the Appearance screen. Paper is also built into the stylesheet. */
export const themeList: readonly Theme[] = [
  {
    id: 'paper',
    name: 'Paper',
    description: 'Warm beige and brown tones',
    light: palette(
      '#F4F3EE #EFEEE8 #E8E6DF #E0DDD4 #D5D1C6 #2C2823',
      '#2C2823 #5A5248 #8B8478 #F4F3EE #C15F3C',
      '#D9D5CA #B8B0A1 #C15F3C',
      '#C15F3C #A8512F #B1ADA1 #6B8E5F #D4925A #C85746',
      '#5B8DEF #6B8E5F #D4925A #8B6CC1 #C85746 #5BA8A0',
    ),
    dark: palette(
      '#1F1C18 #28241F #322D27 #3D3730 #4A4239 #EFEEE8',
      '#EFEEE8 #C4BFB4 #8B8478 #1F1C18 #E8976D',
      '#3D3730 #4A4239 #E8976D',
      '#E8976D #D4814F #8B8478 #8BAF7E #E8A96D #E07A6A',
      '#6B9BFF #8BAF7E #E8A96D #A688D9 #E07A6A #6BC0B8',
    ),
  },
  {
    id: 'nord',
    name: 'Nord',
    description: 'Arctic blue-gray palette',
    light: palette(
      '#ECEFF4 #E5E9F0 #D8DEE9 #D0D6E1 #C5CDD9 #2E3440',
      '#2E3440 #3B4252 #4C566A #ECEFF4 #5E81AC',
      '#D8DEE9 #C5CDD9 #5E81AC',
      '#5E81AC #4C6E96 #81A1C1 #A3BE8C #EBCB8B #BF616A',
      '#5E81AC #A3BE8C #D08770 #B48EAD #BF616A #88C0D0',
    ),
    dark: palette(
      '#2E3440 #3B4252 #434C5E #4C566A #556177 #ECEFF4',
      '#ECEFF4 #D8DEE9 #7B88A1 #2E3440 #88C0D0',
      '#434C5E #4C566A #88C0D0',
      '#88C0D0 #7AB3C3 #5E81AC #A3BE8C #EBCB8B #BF616A',
      '#81A1C1 #A3BE8C #D08770 #B48EAD #BF616A #8FBCBB',
    ),
  },
  {
    id: 'rose-pine',
    name: 'Rosé Pine',
    description: 'Muted rose and pine tones',
    light: palette(
      '#FAF4ED #FFFAF3 #F2E9DE #EAE0D5 #E0D5C9 #232136',
      '#575279 #6E6A86 #9893A5 #FAF4ED #D7827E',
      '#E0D5C9 #CECACD #D7827E',
      '#D7827E #C86F6B #907AA9 #56949F #EA9D34 #B4637A',
      '#56949F #286983 #EA9D34 #907AA9 #B4637A #56949F',
    ),
    dark: palette(
      '#191724 #1F1D2E #26233A #2E2B3E #393552 #E0DEF4',
      '#E0DEF4 #C4C0D7 #6E6A86 #191724 #EBBCBA',
      '#26233A #393552 #EBBCBA',
      '#EBBCBA #DBA8A6 #C4A7E7 #9CCFD8 #F6C177 #EB6F92',
      '#9CCFD8 #31748F #F6C177 #C4A7E7 #EB6F92 #9CCFD8',
    ),
  },
  {
    id: 'dracula',
    name: 'Dracula',
    description: 'Vibrant purple and dark tones',
    light: palette(
      '#F8F8F2 #F0F0EA #E8E8E2 #DFDFD9 #D4D4CE #282A36',
      '#282A36 #44475A #6272A4 #F8F8F2 #BD93F9',
      '#DFDFD9 #CCCCC6 #BD93F9',
      '#BD93F9 #A97DEE #6272A4 #50FA7B #F1FA8C #FF5555',
      '#8BE9FD #50FA7B #FFB86C #BD93F9 #FF5555 #8BE9FD',
    ),
    dark: palette(
      '#282A36 #2D2F3D #343746 #3D4050 #44475A #F8F8F2',
      '#F8F8F2 #DCDCE6 #6272A4 #282A36 #BD93F9',
      '#3D4050 #44475A #BD93F9',
      '#BD93F9 #CCA8FA #6272A4 #50FA7B #F1FA8C #FF5555',
      '#8BE9FD #50FA7B #FFB86C #BD93F9 #FF5555 #8BE9FD',
    ),
  },
  {
    id: 'ide',
    name: 'IDE',
    description: 'VS Code-inspired code editor look',
    light: palette(
      '#FFFFFF #F3F3F3 #ECECEC #E4E4E4 #DADADA #1E1E1E',
      '#1E1E1E #3B3B3B #6B6B6B #FFFFFF #0066B8',
      '#E4E4E4 #CCCCCC #0078D4',
      '#0078D4 #006CBE #6B6B6B #388A34 #BF8803 #E51400',
      '#0078D4 #388A34 #BF8803 #8764B8 #E51400 #2B9E9E',
    ),
    dark: palette(
      '#1E1E1E #252526 #2D2D2D #353535 #3D3D3D #FFFFFF',
      '#D4D4D4 #ABABAB #6A6A6A #1E1E1E #4FC1FF',
      '#2D2D2D #3D3D3D #007ACC',
      '#007ACC #1A8AD4 #6A6A6A #4EC957 #CCA700 #F14C4C',
      '#4FC1FF #4EC957 #CCA700 #C586C0 #F14C4C #4EC9B0',
    ),
  },
  {
    id: 'minimal',
    name: 'Minimal',
    description: 'Near-monochrome, zero distraction',
    light: palette(
      '#FAFAFA #F5F5F5 #EEEEEE #E8E8E8 #DFDFDF #1A1A1A',
      '#1A1A1A #525252 #8A8A8A #FAFAFA #1A1A1A',
      '#E5E5E5 #CCCCCC #1A1A1A',
      '#1A1A1A #333333 #8A8A8A #22863A #B08800 #CB2431',
      '#0366D6 #22863A #E36209 #6F42C1 #CB2431 #1B7C83',
    ),
    dark: palette(
      '#161616 #1C1C1C #232323 #2A2A2A #333333 #E5E5E5',
      '#E5E5E5 #A0A0A0 #666666 #161616 #E5E5E5',
      '#2A2A2A #3A3A3A #E5E5E5',
      '#E5E5E5 #CCCCCC #666666 #56D364 #E3B341 #F85149',
      '#58A6FF #56D364 #D29922 #BC8CFF #F85149 #39D2C0',
    ),
  },
];

/** The theme with this id, or undefined for an unknown id. */
export function findTheme(themeId: string): Theme | undefined {
  return themeList.find((theme) => theme.id === themeId);
}
