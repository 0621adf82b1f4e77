import { FOLDER_COLORS, type FolderColor } from '../../storage/format/types';

/**
 * The hash that picks a card's colours: h starts at 0 and, for each UTF-16 code unit c, becomes
 * c + (h × 32 wrapped to a signed 32-bit integer) − h. The result itself is not wrapped.
 */
export function titleHash(title: string): number {
  let h = 0;
  for (let i = 0; i < title.length; i++) h = title.charCodeAt(i) + (h << 5) - h;
  return h;
}

/** The two palette colours of a note card without a picture, chosen by its title. */
export function cardGradientColors(title: string): [FolderColor, FolderColor] {
  const first = Math.abs(titleHash(title || 'Untitled')) % FOLDER_COLORS.length;
  return [FOLDER_COLORS[first], FOLDER_COLORS[(first + 2) % FOLDER_COLORS.length]];
}

/** The CSS background of that card picture. */
export function cardGradient(title: string): string {
  const [from, to] = cardGradientColors(title);
  return `linear-gradient(135deg, var(--color-folder-${from}), var(--color-folder-${to}))`;
}
