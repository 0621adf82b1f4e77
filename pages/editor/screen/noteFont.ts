/** The font stack of a note's own font choice; an unset or unknown choice is the sans family. */
export function noteFontStack(fontFamily: string | null | undefined): string {
  switch (fontFamily) {
    case 'serif':
      return 'var(--font-serif)';
    case 'mono':
      return 'var(--font-mono)';
    case 'rounded':
      return '"Nunito", system-ui, sans-serif';
    default:
      return 'var(--font-sans)';
  }
}
