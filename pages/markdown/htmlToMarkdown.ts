/**
 * Editor HTML to note body (Markdown dialect): turndown with its GFM plugin, our versions of the
 * base and table rules, and the app rules on top. Settings: ATX headings, `---` dividers, `-`
 * bullets, three-backtick fences, `*em*`, `**strong**`, inline links, hard breaks as two spaces.
 * The result has no leading line breaks and no trailing whitespace.
 */
import TurndownService from 'turndown';
import { gfm } from 'turndown-plugin-gfm';
import { escapeMarkdownText } from './markdownEscape';
import { appRules, keptWhenEmpty, SOURCE_ATTRIBUTE, SOURCE_ELEMENTS } from './turndownAppRules';
import { baseRules, simplifyInlines } from './turndownBase';
import { prepareTables, tableRules } from './turndownTables';

function createService(): TurndownService {
  const created = new TurndownService({
    headingStyle: 'atx',
    hr: '---',
    bulletListMarker: '-',
    codeBlockStyle: 'fenced',
    fence: '```',
    emDelimiter: '*',
    strongDelimiter: '**',
    linkStyle: 'inlined',
    br: '  ',
    blankReplacement(content, node, options) {
      const blank = node as HTMLElement & { isBlank?: boolean; isBlock?: boolean };
      // turndown counts a no-break space as blank; it is text to the editor, so it is kept.
      if (keptWhenEmpty(blank) || blank.textContent?.includes('\u00a0')) {
        blank.isBlank = false;
        const rule = service!.rules.forNode(blank);
        blank.isBlank = true;
        return rule.replacement?.(content, blank, options) ?? content;
      }
      // An empty list item is dropped without leaving a blank line inside its list.
      if (blank.nodeName === 'LI') return '';
      return blank.isBlock ? '\n\n' : '';
    },
  });
  created.use(gfm);
  created.escape = escapeMarkdownText;
  created.remove(['script', 'style']);
  // addRule puts a rule in front of those added before it: base and table rules override the
  // built-in and GFM ones, and the app rules, added last and lowest first, come before all.
  for (const [name, rule] of Object.entries({ ...baseRules, ...tableRules })) created.addRule(name, rule);
  for (const [name, rule] of [...appRules].reverse()) created.addRule(name, rule);
  return created;
}

let service: TurndownService | undefined;
let parser: DOMParser | undefined;

/** Parses editor HTML (inert: nothing loads or runs) and readies it for the rules. */
function parseEditorHtml(html: string): HTMLElement {
  parser ??= new DOMParser();
  const root = parser.parseFromString(html, 'text/html').body;
  prepareTables(root);
  simplifyInlines(root);
  // turndown collapses whitespace in all text but `pre`; math and diagram sources keep theirs.
  for (const el of Array.from(root.querySelectorAll(SOURCE_ELEMENTS))) {
    el.setAttribute(SOURCE_ATTRIBUTE, el.textContent ?? '');
    el.textContent = 'x';
  }
  // Kept source has no text of its own; a stand-in keeps the spaces around it from collapsing.
  for (const el of Array.from(root.querySelectorAll('span[data-raw-html]'))) el.textContent = 'x';
  return root;
}

/** Converts editor HTML to a note body. Empty input gives an empty string. */
export function htmlToMarkdown(html: string): string {
  if (!html || !html.trim()) return '';
  service ??= createService();
  const root = parseEditorHtml(html);
  // turndown copies the tree it is given; this one is ours alone, so it may work on it directly.
  root.cloneNode = () => root;
  return service.turndown(root);
}
