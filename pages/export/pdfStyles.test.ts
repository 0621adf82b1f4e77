import { afterEach, describe, expect, it } from 'vitest';
import { applyThemeColors, themePalette } from '../state/themeColors';
import { pdfColors } from './pdfStyles';

afterEach(() => applyThemeColors('paper', false));

describe('PDF colours', () => {
  it.each(['paper', 'nord', 'dracula'])('use the light palette of %s even while the app is dark', (theme) => {
    applyThemeColors(theme, true);
    const light = themePalette(theme, false);
    expect(pdfColors()).toMatchObject({ text: light.textPrimary, link: light.textLink, code: light.bgTertiary });
  });

  it('fall back to the built-in colours where the stylesheet sets none', () => {
    applyThemeColors('paper', false);
    expect(pdfColors()).toMatchObject({ text: '#2C2823', quote: '#5A5248', rule: '#D9D5CA' });
  });
});
