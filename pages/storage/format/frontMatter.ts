// Splits a file into front matter and body, and reads and writes front matter as plain data.
// Nothing in a front matter is ever executed: YAML is loaded with a data-only schema (an
// unknown tag such as !!js/function fails the load), JSON with JSON.parse, and any other
// language word makes the file unreadable.

import {
  CORE_SCHEMA,
  DEFAULT_SCALAR_STYLE_RULES as RULES,
  DUMP_SCHEMA,
  SCALAR_STYLE,
  binaryTag,
  defineScalarTag,
  dump,
  loadAll,
  mergeTag,
  omapTag,
  pairsTag,
  setTag,
  timestampTag,
  type ScalarLayout,
} from 'js-yaml';
import { readSimpleFrontMatter } from './simpleYaml';

/** A note file whose front matter cannot be read. Such a file must never be rewritten. */
export class FrontMatterError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'FrontMatterError';
  }
}

export interface FrontMatterSplit {
  /** The front matter text, or null when the file has none. */
  raw: string | null;
  /** The word after the opening hyphens, lower case; '' when none. */
  language: string;
  /** Everything after the closing hyphens, less one line break. */
  body: string;
}

/** `text` must already use "\n" line breaks. */
export function splitFrontMatter(text: string): FrontMatterSplit {
  if (!text.startsWith('---') || text[3] === '-') return { raw: null, language: '', body: text };
  const lineEnd = text.indexOf('\n');
  if (lineEnd < 0) return { raw: '', language: text.slice(3).trim().toLowerCase(), body: '' };
  const language = text.slice(3, lineEnd).trim().toLowerCase();
  const rest = text.slice(lineEnd + 1);
  const close = /^---/m.exec(rest);
  if (!close) return { raw: rest, language, body: '' };
  let body = rest.slice(close.index + 3);
  if (body.startsWith('\n')) body = body.slice(1);
  return { raw: rest.slice(0, close.index), language, body };
}

// The safe schema of js-yaml 3 (which note files in the wild were written for): YAML 1.2 core
// plus timestamps, merge keys, binary, omap, pairs and set. All of them build plain data.
const LOAD_SCHEMA = CORE_SCHEMA.withTags(timestampTag, mergeTag, binaryTag, omapTag, pairsTag, setTag);

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  Object.prototype.toString.call(value) === '[object Object]';

function describe(value: unknown): string {
  if (Array.isArray(value)) return 'a list';
  if (value instanceof Date) return 'a date';
  if (typeof value === 'object') return 'a non-mapping value';
  return `a single ${typeof value} value`;
}

function loadYaml(raw: string): unknown {
  let documents: unknown[];
  try {
    documents = loadAll(raw, { schema: LOAD_SCHEMA });
  } catch (error) {
    throw new FrontMatterError(`Invalid YAML front matter: ${(error as Error).message}`);
  }
  if (documents.length > 1) throw new FrontMatterError('Invalid YAML front matter: it holds more than one YAML document');
  return documents[0];
}

function loadJson(raw: string): unknown {
  if (!raw.trim()) return null;
  try {
    return JSON.parse(raw);
  } catch (error) {
    throw new FrontMatterError(`Invalid JSON front matter: ${(error as Error).message}`);
  }
}

/**
 * The front matter's key/value pairs, or null when it is empty or holds only comments.
 * Throws `FrontMatterError` for an unknown language, a parse failure, or a value that is not
 * a mapping (a list, a lone text).
 */
export function readFrontMatter(raw: string, language: string): Record<string, unknown> | null {
  let data: unknown;
  // Front matter the program wrote itself is read without the full parser.
  if (language === '' || language === 'yaml' || language === 'yml') data = readSimpleFrontMatter(raw) ?? loadYaml(raw);
  else if (language === 'json') data = loadJson(raw);
  else throw new FrontMatterError(`Unsupported front matter language "${language}": only YAML and JSON can be read`);
  if (data === null || data === undefined) return null;
  if (!isPlainObject(data)) {
    throw new FrontMatterError(`Front matter must be a mapping of keys to values, not ${describe(data)}`);
  }
  return Object.keys(data).length === 0 ? null : data;
}

const STR_TAG = 'tag:yaml.org,2002:str';
const allows = (layout: ScalarLayout, style: number) => (layout.allowedStylesMask & (1 << style)) !== 0;

// Strings with line breaks go in double quotes so every key stays on one line and no line of
// the front matter can start with "---" and end it early.
function doubleQuoteMultiline(layout: ScalarLayout): void {
  if (layout.style === SCALAR_STYLE.PLAIN && /[\n\r]/.test(layout.node.value)) layout.style = SCALAR_STYLE.DOUBLE_QUOTED;
}

// Any text holding a colon (timestamps, addresses) in single quotes, and a top-level key that
// starts like a document marker.
function singleQuoteColons(layout: ScalarLayout): void {
  if (layout.style !== SCALAR_STYLE.PLAIN || layout.node.tag !== STR_TAG) return;
  const value = layout.node.value;
  const marker = layout.isKey && /^(---|\.\.\.)/.test(value);
  if ((value.includes(':') || marker) && allows(layout, SCALAR_STYLE.SINGLE_QUOTED)) {
    layout.style = SCALAR_STYLE.SINGLE_QUOTED;
  }
}

const STYLE_RULES = [
  RULES.doubleQuoteForInvisibles,
  RULES.doubleQuoteWhitespaceOnly,
  doubleQuoteMultiline,
  singleQuoteColons,
  RULES.quoteInvalidPlain,
  RULES.fallbackToDoubleQuoted,
];

// Dates kept in foreign keys go back as they came: a date alone when it is midnight UTC.
const dateTag = defineScalarTag('tag:yaml.org,2002:timestamp', {
  implicit: true,
  implicitFirstChars: timestampTag.implicitFirstChars,
  resolve: timestampTag.resolve,
  checkPattern: timestampTag.checkPattern,
  identify: timestampTag.identify,
  represent: (date: Date) => {
    const iso = date.toISOString();
    return iso.endsWith('T00:00:00.000Z') ? iso.slice(0, 10) : iso;
  },
});

const WRITE_SCHEMA = DUMP_SCHEMA.withTags(dateTag);

/** Block-style YAML of `data`, keys in insertion order, ending with a line break. */
export function writeFrontMatter(data: Record<string, unknown>): string {
  return dump(data, { schema: WRITE_SCHEMA, lineWidth: -1, scalarStyleRules: STYLE_RULES });
}
