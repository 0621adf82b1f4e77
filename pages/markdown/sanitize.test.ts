import katex from 'katex';
import { describe, expect, it } from 'vitest';
import { markdownToHtml } from './markdownToHtml';
import { sanitizeHtml } from './sanitize';
import { editorDocument } from './testing/editorDocument';

const parse = (html: string): HTMLElement => new DOMParser().parseFromString(html, 'text/html').body;

/** Every element and attribute of `body` that could run code or leave the page. */
function dangers(body: HTMLElement): string[] {
  const found: string[] = [];
  for (const el of Array.from(body.querySelectorAll('*'))) {
    if (/^(script|iframe|frame|object|embed|style|form|button|meta|base|link|textarea)$/i.test(el.localName)) {
      found.push(el.localName);
    }
    for (const attr of Array.from(el.attributes)) {
      const value = attr.value.replace(/[\u0000-\u0020]/g, '').toLowerCase();
      if (attr.name.startsWith('on')) found.push(attr.name);
      if (/^(javascript|vbscript):/.test(value)) found.push(`${attr.name}=${value}`);
      if (value.startsWith('data:') && !(el.localName === 'img' && attr.name === 'src' && value.startsWith('data:image/'))) {
        found.push(`${attr.name}=${value}`);
      }
    }
  }
  return found;
}

describe('sanitizeHtml', () => {
  it('keeps every editor element with its attributes', () => {
    const html = markdownToHtml(
      [
        '# Note', 'Text with $x^2$, [[Plan|v2]], <u>under</u> and ![p](.scrivlo/attachments/n/a b.png)',
        '- [x] done\n- [ ] open', '> [!TIP]\n> Hint', '<details data-toggle-block open>\n<summary>More</summary>\n\nBody\n\n</details>',
        '$$\\sum_i x_i$$', '```mermaid\ngraph LR\n  A --> B\n```', '<!-- divider:dotted -->\n---',
        '| a | b |\n| :- | -: |\n| 1 | 2 |', '```ts\nconst a = 1 < 2;\n```', '<img src="x.png" alt="s" width="90" />',
      ].join('\n\n'),
    );
    const clean = sanitizeHtml(html);
    expect(editorDocument(clean)).toEqual(editorDocument(html));
    const body = parse(clean);
    for (const selector of [
      'span[data-math-inline]', 'div[data-math-block]', 'a[data-wikilink][data-wikilink-title="Plan|v2"]',
      'div[data-mermaid-block]', 'hr[data-divider-style="dotted"]', 'div[data-callout][data-callout-type="tip"]',
      'div[data-toggle-block][data-toggle-open="true"][data-toggle-title="More"]', 'ul[data-type="taskList"]',
      'li[data-type="taskItem"][data-checked="true"]', 'th[align="left"]', 'code.language-ts', 'img[width="90"]',
    ]) {
      expect(body.querySelector(selector), selector).not.toBeNull();
    }
  });

  it('keeps rendered formulas', () => {
    const rendered = katex.renderToString('\\frac{a}{b}', { output: 'htmlAndMathml' });
    const body = parse(sanitizeHtml(`<p>${rendered}</p>`));
    expect(body.querySelector('.katex .katex-html .mfrac')).not.toBeNull();
    expect(body.querySelector('math semantics annotation')?.textContent).toBe('\\frac{a}{b}');
    expect(body.querySelector('[style]')).not.toBeNull();
  });

  it.each([
    ['script elements', '<p>a</p><script>alert(1)</script>'],
    ['event handlers', '<img src="x" onerror="alert(1)"><p onclick="alert(1)" onmouseover="x()">b</p>'],
    ['script addresses', '<a href="javascript:alert(1)">a</a><a href=" JaVaScRiPt:alert(1)">b</a><a href="&#x6A;avascript:alert(1)">c</a><a href="vbscript:msgbox(1)">d</a>'],
    ['frames and embedded objects', '<iframe src="https://evil.example"></iframe><object data="x.swf"></object><embed src="x.swf">'],
    ['style sheets', '<style>body { display: none }</style><p>a</p><svg><style>@import url(//evil.example/x.css)</style></svg>'],
    ['script inside SVG', '<svg><script>alert(1)</script><a xlink:href="javascript:alert(1)"><text>x</text></a></svg><svg onload="alert(1)"></svg>'],
    ['animated SVG addresses', '<svg><a><animate attributeName="href" values="javascript:alert(1)"></animate><text>x</text></a></svg>'],
    ['data addresses other than images', '<a href="data:text/html,<script>alert(1)</script>">a</a><img src="data:text/html;base64,PHNjcmlwdD4="><img src=" data:image/svg+xml,x" srcset="data:text/html,x 1x">'],
    ['forms and page-level elements', '<form action="https://evil.example"><input type="password" name="p"><button>Go</button></form><meta http-equiv="refresh" content="0;url=https://evil.example"><base href="https://evil.example/"><link rel="stylesheet" href="x.css">'],
    ['namespace confusion', '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)></style></mglyph></table></mtext></math><form><math><mtext></form><form><mglyph><style></math><img src onerror=alert(1)>'],
  ])('removes %s', (_name, html) => {
    expect(dangers(parse(sanitizeHtml(html)))).toEqual([]);
  });

  it('keeps images given as data addresses, and task checkboxes disabled', () => {
    const body = parse(sanitizeHtml('<img src="data:image/png;base64,iVBORw0KGgo=" alt="p"><ul><li><input type="checkbox" checked> a</li></ul>'));
    expect(body.querySelector('img')?.getAttribute('src')).toBe('data:image/png;base64,iVBORw0KGgo=');
    const box = body.querySelector('input');
    expect([box?.getAttribute('type'), box?.hasAttribute('checked'), box?.hasAttribute('disabled')]).toEqual(['checkbox', true, true]);
  });

  it('keeps the text of what it removes around', () => {
    expect(parse(sanitizeHtml('<p>before<script>alert(1)</script> after <b onclick="x()">bold</b></p>')).textContent).toBe('before after bold');
  });

  it('drops ids and names that would shadow the page\'s globals, keeping ordinary anchors', () => {
    const body = parse(
      sanitizeHtml(
        '<img id="__scrivloHost" src="a.png"><a name="__scrivloHost">x</a><p id="location">l</p>' +
          '<form id="alert"></form><h2 id="section-1">S</h2><a href="#fn-1" id="fnref-1">1</a>',
      ),
    );
    expect(Array.from(body.querySelectorAll('[id], [name]')).map((el) => el.id || el.getAttribute('name'))).toEqual([
      'section-1',
      'fnref-1',
    ]);
    expect(body.querySelector('img')?.getAttribute('src')).toBe('a.png');
  });
});
