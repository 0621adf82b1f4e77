/**
 * HTML sanitiser for note HTML (from markdownToHtml, raw HTML in notes, AI output) that a screen
 * puts into a live page outside the editor.
 *
 * Keeps ordinary formatting, the editor elements with their `data-*` attributes, KaTeX output
 * (classes, inline styles, MathML) and plain SVG. Removes scripts, event handlers, style sheets,
 * frames, forms, `javascript:`/`vbscript:` addresses and `data:` addresses other than images.
 * Render formulas and diagrams into the sanitised DOM, not before: Mermaid's SVG relies on a style
 * sheet, which is removed here.
 */
import DOMPurify, { type Config } from 'dompurify';
import { HOST_OBJECT_NAME } from '../bridge/hostProtocol';

/** Attributes of the editor vocabulary (all `data-*` are kept; listed for the record). */
export const EDITOR_ATTRIBUTES = [
  'data-math-inline', 'data-math-block', 'data-wikilink', 'data-wikilink-title', 'data-mermaid-block',
  'data-divider-style', 'data-toggle-block', 'data-toggle-open', 'data-toggle-title', 'data-callout',
  'data-callout-type', 'data-type', 'data-checked',
];

const CONFIG: Config = {
  ALLOW_DATA_ATTR: true,
  ADD_ATTR: [...EDITOR_ATTRIBUTES, 'encoding'],
  // KaTeX wraps its MathML in these; `annotation` holds only text (the TeX source).
  ADD_TAGS: ['semantics', 'annotation'],
  FORBID_TAGS: [
    'style', 'form', 'button', 'textarea', 'select', 'option', 'optgroup', 'datalist', 'dialog',
    'template', 'slot',
  ],
  FORBID_ATTR: ['action', 'formaction', 'popover', 'popovertarget', 'popovertargetaction'],
};

const URL_ATTRIBUTES = ['src', 'href', 'xlink:href', 'poster', 'srcset', 'background'];

/**
 * An `id` or `name` that would shadow a global of the page (DOM clobbering): the desktop
 * bridge's name, names of the window's own properties, and any "__" name a script may test for.
 * DOMPurify's SANITIZE_DOM covers only document and form properties.
 */
function clobbers(value: string): boolean {
  return value === HOST_OBJECT_NAME || value.startsWith('__') || value in window;
}

function isDataUrl(value: string): boolean {
  // Browsers ignore leading whitespace and control characters in addresses.
  return /^[\u0000-\u0020]*data:/i.test(value);
}

function isImageDataUrl(value: string): boolean {
  return /^[\u0000-\u0020]*data:image\/[a-z0-9.+-]+[;,]/i.test(value);
}

let purifier: ReturnType<typeof DOMPurify> | undefined;

function createPurifier(): ReturnType<typeof DOMPurify> {
  // A private instance, so our hooks do not change DOMPurify for other modules.
  const instance = DOMPurify(window);
  instance.addHook('uponSanitizeAttribute', (_node, data) => {
    if ((data.attrName === 'id' || data.attrName === 'name') && clobbers(data.attrValue.trim())) data.keepAttr = false;
  });
  instance.addHook('afterSanitizeAttributes', (node) => {
    const el = node as Element;
    if (!el.getAttribute) return;
    for (const name of URL_ATTRIBUTES) {
      const value = el.getAttribute(name);
      if (value === null || !isDataUrl(value)) continue;
      if (!(name === 'src' && el.nodeName === 'IMG' && isImageDataUrl(value))) el.removeAttribute(name);
    }
    if (el.nodeName === 'INPUT') {
      // Only task-list checkboxes, and they show state without taking input.
      if ((el.getAttribute('type') ?? '').toLowerCase() !== 'checkbox') el.remove();
      else el.setAttribute('disabled', '');
    }
  });
  return instance;
}

/** Returns `html` with everything that could run code or leave the page removed. */
export function sanitizeHtml(html: string): string {
  purifier ??= createPurifier();
  return purifier.sanitize(html, CONFIG) as string;
}
