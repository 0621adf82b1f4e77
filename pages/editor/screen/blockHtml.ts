import type { DOMOutputSpec, DOMSerializer, Mark, Node } from '@tiptap/pm/model';

/**
 * The HTML of one top-level block as `DOMSerializer` + `innerHTML` would give it, written as a
 * string without building DOM nodes (a large note's first save otherwise builds, and leaves for
 * the collector, a node for every element of the note). Returns null for anything it cannot give
 * byte for byte — a `toDOM` returning a DOM node, a namespace, raw-text or void elements holding
 * content, attribute values the browser escapes its own way, an output the serializer would reject
 * — so the caller takes the DOM route for that block.
 */
export type BlockHtml = (block: Node) => string | null;

class Unsupported extends Error {}

const VOID_TAGS = new Set([
  'area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame', 'hr', 'img', 'input', 'keygen',
  'link', 'meta', 'param', 'source', 'track', 'wbr',
]);
// Their text is written unescaped, and a template's children are not written at all.
const RAW_TAGS = new Set(['style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'plaintext', 'noscript', 'template']);
const TAG_NAME = /^[A-Za-z][A-Za-z0-9-]*$/;
const ATTRIBUTE_NAME = /^[A-Za-z_:][A-Za-z0-9_:.-]*$/;

const TEXT_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\u00a0': '&nbsp;' };
const ATTRIBUTE_ESCAPES: Record<string, string> = { '&': '&amp;', '"': '&quot;', '\u00a0': '&nbsp;' };

function escapeText(text: string): string {
  return /[&<>\u00a0]/.test(text) ? text.replace(/[&<>\u00a0]/g, (c) => TEXT_ESCAPES[c]) : text;
}

function escapeAttribute(value: string): string {
  // Browsers differ on < and > in attribute values; those blocks go the DOM way.
  if (/[<>]/.test(value)) throw new Unsupported();
  return /[&"\u00a0]/.test(value) ? value.replace(/[&"\u00a0]/g, (c) => ATTRIBUTE_ESCAPES[c]) : value;
}

const attributeArrayCache = new WeakMap<object, unknown[]>();

/** Arrays in node or mark attributes that look like output: the serializer refuses to render those. */
function attributeArrays(attrs: object): unknown[] {
  let found = attributeArrayCache.get(attrs);
  if (!found) attributeArrayCache.set(attrs, (found = collectArrays(attrs, [])));
  return found;
}

function collectArrays(attrs: unknown, found: unknown[]): unknown[] {
  if (attrs && typeof attrs === 'object') {
    if (Array.isArray(attrs)) {
      if (typeof attrs[0] === 'string') found.push(attrs);
      else for (const item of attrs) collectArrays(item, found);
    } else for (const key in attrs) collectArrays((attrs as Record<string, unknown>)[key], found);
  }
  return found;
}

/** The text `setAttribute` makes of a value: a table cell's column widths come as an array. */
function attributeText(value: unknown): string {
  if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') return String(value);
  if (Array.isArray(value) && value.every((item) => typeof item === 'string' || typeof item === 'number')) return value.join(',');
  throw new Unsupported();
}

interface Rendered {
  open: string;
  close: string;
  /** Whether the output has a content hole (content goes between `open` and `close`). */
  hole: boolean;
}

export function createBlockHtml(serializer: DOMSerializer): BlockHtml {
  // A `style` value is read back through a real element once per distinct value: the browser
  // rewrites it (`min-width: 25px` → `min-width: 25px;`) in ways not worth redoing here.
  const styles = new Map<string, string | null>();
  let styleDocument: Document | null = null;
  const styleAttribute = (value: string): string | null => {
    let written = styles.get(value);
    if (written === undefined) {
      styleDocument ??= document.implementation.createHTMLDocument();
      const probe = styleDocument.createElement('div');
      probe.style.cssText = value;
      written = probe.getAttribute('style');
      styles.set(value, written);
    }
    return written;
  };

  const attribute = (name: string, value: unknown): [string, string | null] => {
    if (name === 'style') {
      if (typeof value !== 'string') throw new Unsupported();
      return ['style', styleAttribute(value)];
    }
    if (!ATTRIBUTE_NAME.test(name)) throw new Unsupported();
    return [name.toLowerCase(), attributeText(value)];
  };

  const renderOutput = (structure: DOMOutputSpec, blockArrays: unknown[]): Rendered => {
    if (!Array.isArray(structure) || typeof structure[0] !== 'string') throw new Unsupported();
    if (blockArrays.includes(structure)) throw new Unsupported();
    const tagName = structure[0];
    if (!TAG_NAME.test(tagName)) throw new Unsupported();
    const tag = tagName.toLowerCase();
    if (RAW_TAGS.has(tag)) throw new Unsupported();

    let open = `<${tag}`;
    let start = 1;
    const attrs: unknown = structure[1];
    if (attrs && typeof attrs === 'object' && (attrs as { nodeType?: unknown }).nodeType == null && !Array.isArray(attrs)) {
      start = 2;
      const seen = new Set<string>();
      let styleSet = false;
      for (const key in attrs) {
        const raw = (attrs as Record<string, unknown>)[key];
        if (raw == null) continue;
        // A style set through CSSOM may take its place among the attributes only when read back.
        if (styleSet) throw new Unsupported();
        styleSet = key === 'style';
        const [name, value] = attribute(key, raw);
        if (seen.has(name)) throw new Unsupported();
        seen.add(name);
        if (value !== null) open += ` ${name}="${escapeAttribute(value)}"`;
      }
    }
    open += '>';
    if (VOID_TAGS.has(tag)) {
      if (structure.length > start) throw new Unsupported();
      return { open, close: '', hole: false };
    }

    let inner = '';
    let after = '';
    let hole = false;
    for (let i = start; i < structure.length; i++) {
      const child: unknown = structure[i];
      if (child === 0) {
        if (i < structure.length - 1 || i > start) throw new Unsupported();
        return { open, close: `</${tag}>`, hole: true };
      }
      let html: string;
      if (typeof child === 'string') html = escapeText(child);
      else {
        const rendered = renderOutput(child as DOMOutputSpec, blockArrays);
        if (rendered.hole) {
          if (hole) throw new Unsupported();
          hole = true;
          inner += rendered.open;
          after += rendered.close;
          continue;
        }
        html = rendered.open + rendered.close;
      }
      if (hole) after += html;
      else inner += html;
    }
    return { open: open + inner, close: `${after}</${tag}>`, hole };
  };

  const nodeToDOM = serializer.nodes;
  const markToDOM = serializer.marks;

  const serializeNode = (node: Node): string => {
    if (node.isText) return escapeText(node.text ?? '');
    if (!nodeToDOM[node.type.name]) throw new Unsupported();
    const rendered = renderOutput(nodeToDOM[node.type.name](node), attributeArrays(node.attrs));
    if (!rendered.hole) return rendered.open + rendered.close;
    if (node.isLeaf) throw new Unsupported();
    return rendered.open + serializeContent(node) + rendered.close;
  };

  const renderMark = (mark: Mark, inline: boolean): Rendered => {
    const rendered = renderOutput(markToDOM[mark.type.name](mark, inline), attributeArrays(mark.attrs));
    // Without a hole the content follows the mark's own children inside its outer element.
    if (!rendered.hole && rendered.close === '') throw new Unsupported();
    return rendered;
  };

  // Marks open and close around runs of content as in `DOMSerializer.serializeFragment`.
  const serializeContent = (parent: Node): string => {
    let html = '';
    const active: Array<{ mark: Mark; close: string }> = [];
    parent.forEach((node) => {
      if (active.length || node.marks.length) {
        let keep = 0;
        let rendered = 0;
        while (keep < active.length && rendered < node.marks.length) {
          const next = node.marks[rendered];
          if (!markToDOM[next.type.name]) {
            rendered++;
            continue;
          }
          if (!next.eq(active[keep].mark) || next.type.spec.spanning === false) break;
          keep++;
          rendered++;
        }
        while (keep < active.length) html += active.pop()!.close;
        while (rendered < node.marks.length) {
          const add = node.marks[rendered++];
          if (!markToDOM[add.type.name]) continue;
          const mark = renderMark(add, node.isInline);
          html += mark.open;
          active.push({ mark: add, close: mark.close });
        }
      }
      html += serializeNode(node);
    });
    while (active.length) html += active.pop()!.close;
    return html;
  };

  return (block) => {
    try {
      // A block on its own, as `serializeFragment(Fragment.from(block))` takes it.
      let html = '';
      const closes: string[] = [];
      for (const mark of block.marks) {
        if (!markToDOM[mark.type.name]) continue;
        const rendered = renderMark(mark, block.isInline);
        html += rendered.open;
        closes.unshift(rendered.close);
      }
      return html + serializeNode(block) + closes.join('');
    } catch {
      return null;
    }
  };
}
