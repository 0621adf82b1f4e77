import { isPlainObject, type FieldReader } from './fieldReaders';

/** The local-storage document of a persisted store: `{"state": {...}, "version": n}`. */
export interface PersistedEnvelope {
  state: Record<string, unknown>;
  version: number;
}

/** The fields of a persisted document, each with its default and the reader of a stored value. */
export type DocumentReaders<D> = { [K in keyof D]-?: FieldReader<D[K]> };

/**
 * Parses a stored document. Anything that is not JSON, or not an object whose `state` is an
 * object, gives null. A document without a version counts as version 0.
 */
export function parseEnvelope(text: string): PersistedEnvelope | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(parsed) || !isPlainObject(parsed.state)) return null;
  const { version } = parsed;
  if (version === undefined) return { state: parsed.state, version: 0 };
  if (typeof version !== 'number' || !Number.isInteger(version) || version < 0) return null;
  return { state: parsed.state, version };
}

export function serializeEnvelope(state: Record<string, unknown>, version: number): string {
  return JSON.stringify({ state, version });
}

/**
 * The stored values that win over the defaults: only the document's own fields, and only those
 * that read as their expected shape. Unknown fields are dropped.
 */
export function readKnownFields<D extends object>(
  readers: DocumentReaders<D>,
  stored: Record<string, unknown>,
): Partial<D> {
  const out: Partial<D> = {};
  for (const key of Object.keys(readers) as (keyof D & string)[]) {
    if (!(key in stored)) continue;
    const value = readers[key](stored[key]);
    if (value !== undefined) out[key] = value;
  }
  return out;
}

export function pickFields<D extends object>(
  state: D,
  fields: readonly (keyof D)[],
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of fields) out[key as string] = state[key];
  return out;
}
