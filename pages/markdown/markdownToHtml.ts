/**
 * Note body (Markdown dialect) to editor HTML.
 *
 * GFM with hard line breaks, raw HTML passed through, plus the app constructs (see dialectSyntax):
 *   math        -> <span data-math-inline>TeX</span>, <div data-math-block>TeX</div>
 *   [[Title]]   -> <a data-wikilink data-wikilink-title="Title">Title</a>
 *   ```mermaid  -> <div data-mermaid-block>source</div>
 *   divider     -> <hr data-divider-style="dotted">
 *   toggle      -> <div data-toggle-block data-toggle-open="true" data-toggle-title="T">body</div>
 *   > [!TIP]    -> <div data-callout data-callout-type="tip">body</div>
 *   - [x] task  -> <ul data-type="taskList"><li data-type="taskItem" data-checked="true">…</li></ul>
 * Every value placed into HTML is escaped. The conversion never throws.
 */
import { Marked, Tokenizer, type RendererThis, type Token, type Tokens } from 'marked';
import { escapeHtml, escapeUrlAttribute } from './escape';
import {
  blockMathExtension,
  CALLOUT_MARKER,
  EMPTY_TASK_TEXT,
  inlineMathExtension,
  lexBody,
  maskInlineMath,
  rememberBlockSource,
  styledDividerExtension,
  toggleBlockExtension,
  wikiLinkExtension,
} from './dialectSyntax';
import { footnoteDefinitionExtension, footnoteRefExtension } from './footnoteSyntax';
import {
  isEmptyComment,
  isFaithfulHtmlBlock,
  markRawInlineTags,
  rawHtmlBlock,
  rawHtmlInline,
} from './rawHtml';

type CalloutQuote = Tokens.Blockquote & { callout?: string };
type InlineToken = Token & { tokens?: Token[]; text?: string; latex?: string; title?: string };

/**
 * Before rendering: inline HTML the editor would drop is marked to be kept as source, and link
 * definitions on consecutive lines become one kept block.
 */
function prepareTokens(tokens: Token[]): Token[] {
  markRawInlineTags(tokens.filter((token) => !(token.type === 'html' && token.block)));
  for (let i = tokens.length - 1; i > 0; i--) {
    const [before, token] = [tokens[i - 1], tokens[i]];
    if (token.type === 'def' && before.type === 'def' && /[^\n]\n$/.test(before.raw)) {
      before.raw += token.raw;
      tokens.splice(i, 1);
    }
  }
  for (const token of tokens as InlineToken[]) {
    if (token.type === 'list') for (const item of (token as Tokens.List).items) prepareTokens(item.tokens);
    else if (token.type === 'table') {
      const table = token as Tokens.Table;
      for (const cell of [...table.header, ...table.rows.flat()]) prepareTokens(cell.tokens);
    } else if (token.tokens) prepareTokens(token.tokens);
  }
  return tokens;
}

function orEmptyParagraph(html: string): string {
  return html.trim() ? html : '<p></p>';
}

/** Plain text of inline tokens, for an image's alt text. */
function plainText(tokens: Token[] | undefined): string {
  let out = '';
  for (const token of (tokens ?? []) as InlineToken[]) {
    if (token.type === 'mathInline') out += `$${token.latex}$`;
    else if (token.type === 'wikiLink') out += `[[${token.title}]]`;
    else if (token.type === 'br') out += '\n';
    else if (token.tokens) out += plainText(token.tokens);
    else if (token.type !== 'checkbox') out += token.text ?? '';
  }
  return out;
}

/** A task item's blocks without its checkbox; the empty-item stand-in becomes an empty paragraph. */
function taskItemTokens(item: Tokens.ListItem): Token[] {
  const [first, ...rest] = item.tokens;
  let tokens = item.tokens;
  if (first?.type === 'checkbox') {
    tokens = rest;
  } else if ((first?.type === 'paragraph' || first?.type === 'text') && first.tokens?.[0]?.type === 'checkbox') {
    tokens = [{ ...first, tokens: first.tokens.slice(1) } as Token, ...rest];
  }
  const lead = tokens[0];
  if (
    (lead?.type === 'paragraph' || lead?.type === 'text') &&
    lead.tokens?.length === 1 &&
    lead.tokens[0].type === 'text' &&
    lead.tokens[0].raw.trim() === EMPTY_TASK_TEXT
  ) {
    tokens = [{ type: 'html', raw: '', text: '<p></p>', block: true, pre: false }, ...tokens.slice(1)];
  }
  return tokens;
}

/**
 * `withMath`: hide inline math from the emphasis scan, so `*a $b*c$ d*` stays emphasis around a
 * formula. Any hook makes marked build a masked copy of every inline run, so notes without a `$`
 * get a parser without it.
 */
function createDialectParser(withMath: boolean): Marked {
  const marked = new Marked({ gfm: true, breaks: true, async: false });
  if (withMath) marked.use({ hooks: { emStrongMask: maskInlineMath } });
  marked.use({ hooks: { processAllTokens: prepareTokens } });
  marked.use({
    // marked tries the extension registered last first: these run as toggle, divider, math
    // at a block start and as wikilink, math at an inline position.
    extensions: [
      {
        ...footnoteDefinitionExtension,
        renderer(this: RendererThis, token) {
          const body = orEmptyParagraph(this.parser.parse(token.tokens ?? []));
          const label = escapeHtml(token.label);
          return `<div data-footnote-definition data-footnote-label="${label}">${body}</div>\n`;
        },
      },
      {
        ...blockMathExtension,
        renderer: (token) => `<div data-math-block>${escapeHtml(token.latex)}</div>\n`,
      },
      {
        ...styledDividerExtension,
        renderer: (token) => `<hr data-divider-style="${token.style}">\n`,
      },
      {
        ...toggleBlockExtension,
        renderer(this: RendererThis, token) {
          const body = orEmptyParagraph(this.parser.parse(token.tokens ?? []));
          return (
            `<div data-toggle-block data-toggle-open="${token.open ? 'true' : 'false'}" ` +
            `data-toggle-title="${escapeHtml(token.title)}">${body}</div>\n`
          );
        },
      },
      {
        ...footnoteRefExtension,
        renderer: (token) => {
          const label = escapeHtml(token.label);
          return `<sup data-footnote-ref data-footnote-label="${label}">${label}</sup>`;
        },
      },
      {
        ...inlineMathExtension,
        renderer: (token) => `<span data-math-inline>${escapeHtml(token.latex)}</span>`,
      },
      {
        ...wikiLinkExtension,
        renderer: (token) => {
          const title = escapeHtml(token.title);
          return `<a data-wikilink data-wikilink-title="${title}">${title}</a>`;
        },
      },
    ],
    tokenizer: {
      lheading: rememberBlockSource,
      // A block quote opening with `[!TYPE]` is a callout: its body after the marker is lexed
      // afresh, so `> [!NOTE]` followed by `> ---` gives a divider, not a setext heading.
      blockquote(src) {
        const queued = this.lexer.inlineQueue.length;
        const quote = Tokenizer.prototype.blockquote.call(this, src) as CalloutQuote | undefined;
        if (!quote) return undefined;
        const marker = CALLOUT_MARKER.exec(quote.text);
        if (!marker) return quote;
        this.lexer.inlineQueue.length = queued;
        quote.tokens = lexBody(this.lexer, quote.text.slice(marker[0].length));
        quote.callout = marker[1].toLowerCase();
        return quote;
      },
    },
    renderer: {
      code({ text, lang, codeBlockStyle, escaped }) {
        // marked keeps a final line break only when the code ends in a blank line; drop it.
        const code = text.replace(/\n$/, '');
        if (codeBlockStyle !== 'indented' && lang === 'mermaid') {
          return `<div data-mermaid-block>${escapeHtml(code)}</div>\n`;
        }
        const language = (lang ?? '').match(/^\S*/)?.[0];
        const attr = language ? ` class="language-${escapeHtml(language)}"` : '';
        return `<pre><code${attr}>${escaped ? code : escapeHtml(code)}</code></pre>\n`;
      },
      blockquote(token) {
        const body = this.parser.parse(token.tokens);
        const callout = (token as CalloutQuote).callout;
        if (!callout) return `<blockquote>\n${body}</blockquote>\n`;
        return `<div data-callout data-callout-type="${callout}">${orEmptyParagraph(body)}</div>\n`;
      },
      list(token) {
        // A bullet list holding tasks is split into task lists and plain lists, so no plain item
        // gains a box and no box is lost. Ordered lists keep a box as text.
        if (token.ordered || !token.items.some((item) => item.task)) return false;
        let html = '';
        let run: Tokens.ListItem[] = [];
        const flush = (): void => {
          if (!run.length) return;
          if (run[0].task) {
            html += '<ul data-type="taskList">\n';
            for (const item of run) {
              const checked = item.checked ? 'true' : 'false';
              html += `<li data-type="taskItem" data-checked="${checked}">${this.parser.parse(taskItemTokens(item))}</li>\n`;
            }
          } else {
            html += '<ul>\n' + run.map((item) => this.listitem(item)).join('');
          }
          html += '</ul>\n';
          run = [];
        };
        for (const item of token.items) {
          if (run.length && run[0].task !== item.task) flush();
          run.push(item);
        }
        flush();
        return html;
      },
      checkbox({ raw }) {
        return escapeHtml(raw);
      },
      html(token) {
        const { text, block } = token as Tokens.HTML & { keepRaw?: boolean };
        if (!block) return (token as { keepRaw?: boolean }).keepRaw ? rawHtmlInline(text) : text;
        if (isEmptyComment(text)) return '';
        if (isFaithfulHtmlBlock(text)) return text;
        return rawHtmlBlock(text.replace(/^\s*\n/, '').trimEnd());
      },
      def({ raw }) {
        // Links that use a definition become inline links in the editor; the definition itself is
        // kept as written, so none is lost (an unused one included).
        return rawHtmlBlock(raw.replace(/^\s*\n/, '').trimEnd());
      },
      link({ href, title, tokens, text, autolink }) {
        // Addresses go out as written (escaped for the attribute, not percent-encoded), so an
        // attachment path with spaces still names its file.
        const label = autolink ? escapeHtml(text) : this.parser.parseInline(tokens);
        const address = autolink ? escapeHtml(href) : escapeUrlAttribute(href);
        const titleAttr = title ? ` title="${escapeUrlAttribute(title)}"` : '';
        return `<a href="${address}"${titleAttr}>${label}</a>`;
      },
      image({ href, title, text, tokens }) {
        const alt = escapeHtml(tokens ? plainText(tokens) : text);
        const titleAttr = title ? ` title="${escapeUrlAttribute(title)}"` : '';
        return `<img src="${escapeUrlAttribute(href)}" alt="${alt}"${titleAttr}>`;
      },
    },
  });
  return marked;
}

let dialectParser: Marked | undefined;
let mathParser: Marked | undefined;
let plainParser: Marked | undefined;

function paragraphsOfText(markdown: string): string {
  return markdown
    .split(/\n{2,}/)
    .filter((block) => block.trim())
    .map((block) => `<p>${escapeHtml(block).replace(/\n/g, '<br>')}</p>\n`)
    .join('');
}

/** Converts a note body to editor HTML. Never throws: on an internal failure it degrades to
 * plain GFM, and failing that to the escaped text in paragraphs. */
export function markdownToHtml(markdown: string): string {
  const source = typeof markdown === 'string' ? markdown : String(markdown ?? '');
  try {
    if (source.includes('$')) {
      mathParser ??= createDialectParser(true);
      return mathParser.parse(source) as string;
    }
    dialectParser ??= createDialectParser(false);
    return dialectParser.parse(source) as string;
  } catch (error) {
    console.error('Failed to convert Markdown:', error);
  }
  try {
    plainParser ??= new Marked({ gfm: true, breaks: true, async: false });
    return plainParser.parse(source) as string;
  } catch {
    return paragraphsOfText(source);
  }
}
