/**
 * Readers for stored field values. A reader returns the value in its expected shape, or
 * `undefined` when the stored value is unusable (the field then keeps its default).
 */
export type FieldReader<T> = (value: unknown) => T | undefined;

export const readBoolean: FieldReader<boolean> = (v) => (typeof v === 'boolean' ? v : undefined);

export const readString: FieldReader<string> = (v) => (typeof v === 'string' ? v : undefined);

export const readPositiveNumber: FieldReader<number> = (v) =>
  typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : undefined;

export function oneOf<const T extends string | number>(...values: readonly T[]): FieldReader<T> {
  return (v) => (values.includes(v as T) ? (v as T) : undefined);
}

export function nullable<T>(read: FieldReader<T>): FieldReader<T | null> {
  return (v) => (v === null ? null : read(v));
}

export function isPlainObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

type ReaderShape<T> = { [K in keyof T]-?: FieldReader<T[K]> };

/** Reads an object whose listed fields all read; an optional field may be absent. */
export function shape<T extends object>(
  readers: ReaderShape<T>,
  optional: readonly (keyof T)[] = [],
): FieldReader<T> {
  return (v) => {
    if (!isPlainObject(v)) return undefined;
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(readers) as (keyof T & string)[]) {
      if (!(key in v) || v[key] === undefined) {
        if (optional.includes(key)) continue;
        return undefined;
      }
      const value = readers[key](v[key]);
      if (value === undefined) return undefined;
      out[key] = value;
    }
    return out as T;
  };
}

/** Reads a list, leaving out the entries that do not read, so one bad entry loses only itself. */
export function listOf<T>(read: FieldReader<T>): FieldReader<T[]> {
  return (v) => {
    if (!Array.isArray(v)) return undefined;
    const out: T[] = [];
    for (const item of v) {
      const value = read(item);
      if (value !== undefined) out.push(value);
    }
    return out;
  };
}
