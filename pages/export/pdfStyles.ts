import { appliedTheme, themePalette } from '../state/themeColors';
import { paletteVariable, type ThemePalette } from '../state/themeList';

type Role = 'text' | 'quote' | 'comment' | 'link' | 'rule' | 'bar' | 'tableHead' | 'code';

const ROLES: Record<Role, [keyof ThemePalette, string]> = {
  text: ['textPrimary', '#2C2823'],
  quote: ['textSecondary', '#5A5248'],
  comment: ['textTertiary', '#8B8478'],
  link: ['textLink', '#C15F3C'],
  rule: ['borderDefault', '#D9D5CA'],
  bar: ['borderStrong', '#B8B0A1'],
  tableHead: ['bgSecondary', '#EFEEE8'],
  code: ['bgTertiary', '#E8E6DF'],
};

/**
 * The theme's colours for a white page. In dark mode the variables hold light text colours,
 * which would vanish on paper, so the theme's light palette is used instead.
 */
export function pdfColors(root: HTMLElement = document.documentElement): Record<Role, string> {
  const theme = appliedTheme();
  const dark = theme ? theme.dark : root.classList.contains('dark');
  const light = dark ? themePalette(theme?.themeId ?? 'paper', false) : null;
  const style = getComputedStyle(root);
  const colors = {} as Record<Role, string>;
  for (const [role, [key, fallback]] of Object.entries(ROLES) as [Role, [keyof ThemePalette, string]][]) {
    colors[role] = (light ? light[key] : style.getPropertyValue(paletteVariable(key)).trim()) || fallback;
  }
  return colors;
}

export function pdfStylesheet(c: Record<Role, string>): string {
  const p = '.pdf-content';
  return `
${p} { font-family: system-ui, -apple-system, sans-serif; font-size: 16px; line-height: 1.8; color: ${c.text}; background: #fff; }
${p} h1 { font-size: 2em; font-weight: 700; margin: 1.1em 0 0.55em; line-height: 1.2; break-after: avoid; }
${p} h2 { font-size: 1.5em; font-weight: 600; margin: 0.9em 0 0.45em; line-height: 1.3; break-after: avoid; }
${p} h3 { font-size: 1.25em; font-weight: 600; margin: 0.7em 0 0.35em; line-height: 1.4; break-after: avoid; }
${p} p { margin: 0.5em 0; }
${p} ul, ${p} ol { padding-left: 1.5em; margin: 0.5em 0; }
${p} ul { list-style: disc; } ${p} ol { list-style: decimal; }
${p} li + li { margin-top: 0.25em; }
${p} ul[data-type="taskList"] { list-style: none; padding: 0; }
${p} ul[data-type="taskList"] li { display: flex; gap: 0.5em; }
${p} ul[data-type="taskList"] li > label { flex-shrink: 0; margin-top: 0.3em; }
${p} ul[data-type="taskList"] li > div { flex: 1; }
${p} blockquote { border-left: 4px solid ${c.bar}; padding-left: 1em; margin: 0.5em 0; color: ${c.quote}; break-inside: avoid; }
${p} pre { background: ${c.code}; border-radius: 8px; padding: 1em; margin: 0.5em 0; font-family: ui-monospace, monospace; font-size: 0.875em; line-height: 1.6; break-inside: avoid; white-space: pre-wrap; }
${p} code { background: ${c.code}; border-radius: 6px; padding: 0.15em 0.3em; font-family: ui-monospace, monospace; font-size: 0.875em; }
${p} pre code { background: none; padding: 0; border-radius: 0; }
${p} a { color: ${c.link}; text-decoration: underline; }
${p} img { max-width: 100%; height: auto; border-radius: 8px; margin: 0.5em 0; break-inside: avoid; }
${p} hr { border: none; border-top: 1px solid ${c.rule}; margin: 1.5em 0; }
${p} table { border-collapse: collapse; width: 100%; margin: 0.5em 0; break-inside: avoid; }
${p} th, ${p} td { border: 1px solid ${c.rule}; padding: 0.5em 0.75em; text-align: left; }
${p} th { background: ${c.tableHead}; font-weight: 600; }
${p} .hljs-comment, ${p} .hljs-quote { color: ${c.comment}; }
${p} .hljs-keyword, ${p} .hljs-selector-tag { color: ${c.link}; }
${p} .hljs-string, ${p} .hljs-attr { color: #6B8E5F; }
${p} .hljs-number, ${p} .hljs-literal { color: #D4925A; }
`;
}
