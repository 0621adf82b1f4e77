// Folder settings (`folder-meta.json`, held in memory and written whole on every change) and
// stored folder summaries (`folder-summaries.json`, read when needed).
import {
  applyFolderMetaChange,
  FOLDER_META_PATH,
  FOLDER_SUMMARIES_PATH,
  formatJsonFile,
  parseFolderSummaries,
  type FolderMetaEntry,
  type FolderMetaFile,
  type FolderSummariesFile,
  type FolderSummaryEntry,
} from './format';
import { full, type VaultContext } from './vaultContext';
import { isAtOrBelow, reparent } from './vaultPaths';

/** Sets an own key, so that a folder named "__proto__" is a key like any other. */
function setOwn<T>(target: Record<string, T>, key: string, value: T): void {
  Object.defineProperty(target, key, { value, enumerable: true, writable: true, configurable: true });
}

/** Moves every key at or below `from` to the same place below `to`; true when any moved. */
function moveKeys<T>(record: Record<string, T>, from: string, to: string): boolean {
  const keys = Object.keys(record).filter((key) => isAtOrBelow(key, from));
  const values = keys.map((key) => record[key]);
  keys.forEach((key) => delete record[key]);
  keys.forEach((key, i) => setOwn(record, reparent(key, from, to), values[i]));
  return keys.length > 0;
}

function removeKeys<T>(record: Record<string, T>, folder: string): boolean {
  const keys = Object.keys(record).filter((key) => isAtOrBelow(key, folder));
  keys.forEach((key) => delete record[key]);
  return keys.length > 0;
}

export type FolderMetaChanges = Partial<Pick<FolderMetaEntry, 'color' | 'icon' | 'sortOrder' | 'locked'>>;

export class FolderSettings {
  constructor(
    private readonly ctx: VaultContext,
    private readonly data: FolderMetaFile,
  ) {}

  get(path: string): FolderMetaEntry | undefined {
    return Object.hasOwn(this.data.folders, path) ? this.data.folders[path] : undefined;
  }

  async update(path: string, changes: FolderMetaChanges): Promise<FolderMetaEntry> {
    const entry = applyFolderMetaChange(this.get(path), changes);
    setOwn(this.data.folders, path, entry);
    await this.save();
    return entry;
  }

  /** Carries the settings of a renamed folder and of every folder below it. */
  async move(from: string, to: string): Promise<void> {
    if (moveKeys(this.data.folders, from, to)) await this.save();
  }

  async remove(folder: string): Promise<void> {
    if (removeKeys(this.data.folders, folder)) await this.save();
  }

  private async save(): Promise<void> {
    await this.ctx.fs.writeFile(full(this.ctx, FOLDER_META_PATH), formatJsonFile(this.data));
  }
}

async function readSummaries(ctx: VaultContext): Promise<FolderSummariesFile> {
  try {
    const path = full(ctx, FOLDER_SUMMARIES_PATH);
    return parseFolderSummaries((await ctx.fs.exists(path)) ? await ctx.fs.readFile(path) : null);
  } catch {
    return { summaries: {} };
  }
}

async function writeSummaries(ctx: VaultContext, file: FolderSummariesFile): Promise<void> {
  await ctx.fs.writeFile(full(ctx, FOLDER_SUMMARIES_PATH), formatJsonFile(file));
}

export async function getFolderSummary(ctx: VaultContext, path: string): Promise<FolderSummaryEntry | null> {
  const { summaries } = await readSummaries(ctx);
  return Object.hasOwn(summaries, path) ? summaries[path] : null;
}

export async function saveFolderSummary(ctx: VaultContext, path: string, entry: FolderSummaryEntry): Promise<void> {
  const file = await readSummaries(ctx);
  setOwn(file.summaries, path, entry);
  await writeSummaries(ctx, file);
}

export async function deleteFolderSummary(ctx: VaultContext, path: string): Promise<void> {
  const file = await readSummaries(ctx);
  if (!Object.hasOwn(file.summaries, path)) return;
  delete file.summaries[path];
  await writeSummaries(ctx, file);
}

export async function moveFolderSummaries(ctx: VaultContext, from: string, to: string): Promise<void> {
  const file = await readSummaries(ctx);
  if (moveKeys(file.summaries, from, to)) await writeSummaries(ctx, file);
}

export async function removeFolderSummaries(ctx: VaultContext, folder: string): Promise<void> {
  const file = await readSummaries(ctx);
  if (removeKeys(file.summaries, folder)) await writeSummaries(ctx, file);
}
