/**
 * Behaviour every `FsAdapter` must share, as a table of cases for tests. Each case works inside
 * an existing, empty folder `base` (in the adapter's own naming) and returns what it observed;
 * the test compares that with `expected`. Observations are plain JSON so that a case can run
 * inside a real browser page and be checked from Node.
 */
import type { FsAdapter } from '../fsAdapter';

export interface FsContractCase {
  name: string;
  run(fs: FsAdapter, base: string): Promise<unknown>;
  expected: unknown;
}

const TEXT = 'Grüße, 世界 🌍\r\nline two\n\u{1F469}\u200D\u{1F4BB} — "quoted" & <tagged>\n';

function rel(base: string, path: string): string {
  return path.startsWith(`${base}/`) ? path.slice(base.length + 1) : path;
}

async function rejects(action: Promise<unknown>): Promise<boolean> {
  try {
    await action;
    return false;
  } catch (error) {
    return error instanceof Error && error.message.length > 0;
  }
}

/** Deterministic bytes covering every value, long enough to span several Base64 chunks. */
export function sampleBytes(length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = 12345;
  for (let i = 0; i < length; i += 1) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = i < 256 ? i : state >>> 24;
  }
  return bytes;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

export const FS_CONTRACT: FsContractCase[] = [
  {
    name: 'lists directories first, then names in locale order',
    async run(fs, base) {
      await fs.createDirectory(`${base}/b`);
      await fs.createDirectory(`${base}/a`);
      await fs.writeFile(`${base}/Z.md`, 'z');
      await fs.writeFile(`${base}/a.md`, 'a');
      const entries = await fs.listDirectory(base);
      return entries.map((e) => ({ name: e.name, path: rel(base, e.path), isDirectory: e.isDirectory }));
    },
    expected: [
      { name: 'a', path: 'a', isDirectory: true },
      { name: 'b', path: 'b', isDirectory: true },
      { name: 'a.md', path: 'a.md', isDirectory: false },
      { name: 'Z.md', path: 'Z.md', isDirectory: false },
    ],
  },
  {
    name: 'replaces a longer file with shorter text and reads it back exactly',
    async run(fs, base) {
      await fs.writeFile(`${base}/note.md`, 'x'.repeat(5000));
      await fs.writeFile(`${base}/note.md`, TEXT);
      return fs.readFile(`${base}/note.md`);
    },
    expected: TEXT,
  },
  {
    name: 'round-trips binary files byte for byte',
    async run(fs, base) {
      const large = sampleBytes(200_003);
      await fs.writeBinaryFile(`${base}/large.bin`, large);
      await fs.writeBinaryFile(`${base}/empty.bin`, new Uint8Array(0));
      const back = await fs.readBinaryFile(`${base}/large.bin`);
      const empty = await fs.readBinaryFile(`${base}/empty.bin`);
      return { large: sameBytes(back, large), emptyLength: empty.length, size: (await fs.stat(`${base}/large.bin`)).size };
    },
    expected: { large: true, emptyLength: 0, size: 200_003 },
  },
  {
    name: 'creates a directory with its missing parents, and again without error',
    async run(fs, base) {
      await fs.createDirectory(`${base}/x/y/z`);
      await fs.createDirectory(`${base}/x/y/z`);
      await fs.writeFile(`${base}/x/y/z/n.md`, 'n');
      const listed = await fs.listDirectory(`${base}/x/y/z`);
      return { x: await fs.exists(`${base}/x`), listed: listed.map((e) => rel(base, e.path)) };
    },
    expected: { x: true, listed: ['x/y/z/n.md'] },
  },
  {
    name: 'moves and renames files with their bytes unchanged',
    async run(fs, base) {
      const bytes = sampleBytes(70_000);
      await fs.writeBinaryFile(`${base}/photo.png`, bytes);
      await fs.createDirectory(`${base}/sub`);
      await fs.moveFile(`${base}/photo.png`, `${base}/sub/photo.png`);
      await fs.writeFile(`${base}/old.md`, TEXT);
      await fs.moveFile(`${base}/old.md`, `${base}/new.md`);
      return {
        oldGone: !(await fs.exists(`${base}/photo.png`)) && !(await fs.exists(`${base}/old.md`)),
        bytes: sameBytes(await fs.readBinaryFile(`${base}/sub/photo.png`), bytes),
        text: (await fs.readFile(`${base}/new.md`)) === TEXT,
      };
    },
    expected: { oldGone: true, bytes: true, text: true },
  },
  {
    name: 'reports existence and status of files and folders',
    async run(fs, base) {
      await fs.writeFile(`${base}/f.md`, 'héllo');
      await fs.createDirectory(`${base}/d`);
      const file = await fs.stat(`${base}/f.md`);
      const dir = await fs.stat(`${base}/d`);
      const recent = (date: Date) => date instanceof Date && Math.abs(Date.now() - date.getTime()) < 600_000;
      return {
        exists: [await fs.exists(`${base}/f.md`), await fs.exists(`${base}/d`), await fs.exists(`${base}/nope.md`)],
        file: { size: file.size, isDirectory: file.isDirectory, times: recent(file.createdAt) && recent(file.modifiedAt) },
        dir: { isDirectory: dir.isDirectory, times: recent(dir.createdAt) && recent(dir.modifiedAt) },
        missingFails: await rejects(fs.stat(`${base}/nope.md`)),
      };
    },
    expected: {
      exists: [true, true, false],
      file: { size: 6, isDirectory: false, times: true },
      dir: { isDirectory: true, times: true },
      missingFails: true,
    },
  },
  {
    name: 'fails with a message on missing files and folders',
    async run(fs, base) {
      return [
        await rejects(fs.readFile(`${base}/missing.md`)),
        await rejects(fs.readBinaryFile(`${base}/missing.bin`)),
        await rejects(fs.deleteFile(`${base}/missing.md`)),
        await rejects(fs.listDirectory(`${base}/missing`)),
        await rejects(fs.moveFile(`${base}/missing.md`, `${base}/other.md`)),
      ];
    },
    expected: [true, true, true, true, true],
  },
  {
    name: 'deletes one file, and a folder with everything in it',
    async run(fs, base) {
      await fs.createDirectory(`${base}/d/e`);
      await fs.writeFile(`${base}/d/e/f.md`, 'f');
      await fs.writeFile(`${base}/d/g.md`, 'g');
      await fs.writeFile(`${base}/keep.md`, 'k');
      await fs.deleteFile(`${base}/d/g.md`);
      const afterFile = await fs.exists(`${base}/d/g.md`);
      await fs.deleteDirectory(`${base}/d`);
      const remaining = await fs.listDirectory(base);
      return { afterFile, d: await fs.exists(`${base}/d`), remaining: remaining.map((e) => e.name) };
    },
    expected: { afterFile: false, d: false, remaining: ['keep.md'] },
  },
  {
    name: 'never moves a file onto one that exists',
    async run(fs, base) {
      await fs.writeFile(`${base}/a.md`, 'a');
      await fs.writeFile(`${base}/b.md`, 'b, written meanwhile');
      const error = await fs.moveFile(`${base}/a.md`, `${base}/b.md`).then(() => null, (e: Error) => e.message);
      return {
        refused: error !== null && error.endsWith('already exists'),
        kept: [await fs.readFile(`${base}/a.md`), await fs.readFile(`${base}/b.md`)],
      };
    },
    expected: { refused: true, kept: ['a', 'b, written meanwhile'] },
  },
];
