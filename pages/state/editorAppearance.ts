/** The maximum width of the centred writing column for an `editorWidth` setting. */
export function editorWidthClass(width: string): string {
  switch (width) {
    case 'narrow':
      return '42rem';
    case 'wide':
      return '64rem';
    case 'full':
      return 'none';
    default:
      return '48rem';
  }
}

const TINTS: Record<string, string> = {
  warm: '#F5DEB3',
  cool: '#D4E5F7',
  sage: '#D4E8D0',
  rose: '#F0D4D4',
};

/**
 * The fill of the writing column: no tint, the custom colour, or a named tint mixed into the
 * theme's primary background so that it follows the theme and the colour mode.
 */
export function editorBackgroundVar(background: string, custom: string): string {
  if (background === 'custom') return custom;
  const tint = TINTS[background];
  if (!tint) return 'transparent';
  return `color-mix(in srgb, var(--color-bg-primary) 60%, ${tint} 40%)`;
}
