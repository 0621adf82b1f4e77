// A fast reader for front matter written in the program's own plain style: one `key: value` per
// line, `key:` followed by "  - item" lines, values plain or in single quotes. Anything else
// (comments, double quotes, numbers, dates, flow collections, anchors, blank lines, tabs...) is
// declined and left to the full YAML parser, which gives the same values for what is read here.

const KEY = /^[A-Za-z][A-Za-z0-9_-]*$/;
const UUID = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;
// Plain scalars: a letter first (a digit, "-", "." or "~" first may read as a number, a date or
// null), then letters, digits, spaces and a few marks (a quote only after the first character) that never mean anything to YAML inside a
// plain scalar. No trailing space.
const PLAIN = /^[A-Za-z\u00C0-\u024F][A-Za-z0-9\u00C0-\u024F _./'-]*$/;
const PLAIN_END = /[A-Za-z0-9\u00C0-\u024F_./'-]$/;
// Inside single quotes: printable characters only; "'" only doubled (checked separately).
const QUOTED = /^[\x20-\x7E\u00A0-\u2027\u202A-\uD7FF\uE000-\uFEFE\uFF00-\uFFFD]*$/;

const LITERALS: ReadonlyMap<string, boolean | null> = new Map<string, boolean | null>([
  ['true', true],
  ['True', true],
  ['TRUE', true],
  ['false', false],
  ['False', false],
  ['FALSE', false],
  ['null', null],
  ['Null', null],
  ['NULL', null],
]);

/** Marks a line this reader does not handle. */
const DECLINE = Symbol('decline');

function scalar(text: string): string | boolean | null | typeof DECLINE {
  if (text.startsWith("'")) {
    if (text.length < 2 || !text.endsWith("'")) return DECLINE;
    const inner = text.slice(1, -1);
    if (!QUOTED.test(inner) || inner.replace(/''/g, '').includes("'")) return DECLINE;
    return inner.replace(/''/g, "'");
  }
  if (UUID.test(text)) return text;
  if (!PLAIN.test(text) || !PLAIN_END.test(text)) return DECLINE;
  const literal = LITERALS.get(text);
  return literal === undefined ? text : literal;
}

/**
 * The mapping of a front matter in the simple style, or undefined when the text uses anything
 * else (the caller then parses it with the full YAML parser). `raw` uses "\n" line breaks.
 */
export function readSimpleFrontMatter(raw: string): Record<string, unknown> | undefined {
  const lines = raw.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  if (lines.length === 0) return undefined;
  const data: Record<string, unknown> = {};
  let list: unknown[] | null = null;
  for (const line of lines) {
    if (line.startsWith('  - ')) {
      if (!list) return undefined;
      const item = scalar(line.slice(4));
      if (item === DECLINE) return undefined;
      list.push(item);
      continue;
    }
    if (list && list.length === 0) return undefined;
    list = null;
    const colon = line.indexOf(':');
    if (colon < 0) return undefined;
    const key = line.slice(0, colon);
    if (!KEY.test(key) || LITERALS.has(key) || Object.hasOwn(data, key)) return undefined;
    const rest = line.slice(colon + 1);
    let value: unknown;
    if (rest === '') {
      value = list = [];
    } else {
      if (rest[0] !== ' ') return undefined;
      const parsed = scalar(rest.slice(1));
      if (parsed === DECLINE) return undefined;
      value = parsed;
    }
    data[key] = value;
  }
  if (list && list.length === 0) return undefined;
  return data;
}
