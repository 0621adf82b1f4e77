// Reading and writing the JSON files under `.scrivlo`. `vault.json` and `folder-meta.json` are
// strict (a broken file stops the vault from opening, so it is never overwritten); summaries,
// trash records and attachment type records are advisory and read as empty when broken.

import { FOLDER_COLORS } from './types';
import type {
  AttachmentMetaFile,
  Folder,
  FolderColor,
  FolderMetaEntry,
  FolderMetaFile,
  FolderSummariesFile,
  FolderSummaryEntry,
  TrashItem,
  TrashMetaFile,
  TrashRecord,
  VaultConfig,
} from './types';
import { baseName, parentPath } from './fileNames';
import { DEFAULT_IGNORE_PATTERNS } from './vaultRules';

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Two-space JSON without a final line break, as the vault files are written. */
export function formatJsonFile(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

/** Copies own entries onto a fresh object; `__proto__` stays a plain key. */
function ownEntries<T>(source: Json, pick: (value: unknown) => T | undefined): Record<string, T> {
  const out: Record<string, T> = {};
  for (const [key, value] of Object.entries(source)) {
    const picked = pick(value);
    if (picked !== undefined) Object.defineProperty(out, key, { value: picked, enumerable: true, writable: true, configurable: true });
  }
  return out;
}

function parseStrict(text: string, file: string): Json {
  const data: unknown = JSON.parse(text);
  if (!isObject(data)) throw new Error(`${file} is not a JSON object`);
  return data;
}

function parseLenient(text: string | null | undefined): Json | null {
  if (!text) return null;
  try {
    const data: unknown = JSON.parse(text);
    return isObject(data) ? data : null;
  } catch {
    return null;
  }
}

export function createVaultConfig(now: string): VaultConfig {
  return {
    version: 1,
    name: 'My Notes',
    createdAt: now,
    settings: { trashRetentionDays: 30, ignorePatterns: [...DEFAULT_IGNORE_PATTERNS] },
  };
}

/** Reads `vault.json`, keeping unknown fields; missing fields take their defaults. */
export function parseVaultConfig(text: string): VaultConfig {
  const data = parseStrict(text, 'vault.json');
  const settings = isObject(data.settings) ? data.settings : {};
  const ignore = settings.ignorePatterns;
  return {
    ...data,
    version: typeof data.version === 'number' ? data.version : 1,
    name: typeof data.name === 'string' ? data.name : 'My Notes',
    createdAt: typeof data.createdAt === 'string' ? data.createdAt : '',
    settings: {
      ...settings,
      trashRetentionDays: typeof settings.trashRetentionDays === 'number' ? settings.trashRetentionDays : 30,
      ignorePatterns: Array.isArray(ignore)
        ? ignore.filter((p): p is string => typeof p === 'string')
        : [...DEFAULT_IGNORE_PATTERNS],
    },
  };
}

const isFolderColor = (value: unknown): value is FolderColor =>
  typeof value === 'string' && (FOLDER_COLORS as readonly string[]).includes(value);

function folderMetaEntry(value: unknown): FolderMetaEntry | undefined {
  if (!isObject(value)) return undefined;
  // Unknown fields ride along so rewriting the file keeps them.
  const entry: FolderMetaEntry = {
    ...value,
    color: isFolderColor(value.color) ? value.color : null,
    icon: typeof value.icon === 'string' ? value.icon : null,
    sortOrder: typeof value.sortOrder === 'number' && Number.isFinite(value.sortOrder) ? Math.trunc(value.sortOrder) : 0,
  };
  if (typeof value.locked === 'boolean') entry.locked = value.locked;
  else delete entry.locked;
  return entry;
}

export function parseFolderMeta(text: string): FolderMetaFile {
  const data = parseStrict(text, 'folder-meta.json');
  return { folders: isObject(data.folders) ? ownEntries(data.folders, folderMetaEntry) : {} };
}

/** The stored entry (or the defaults) with `changes` applied. */
export function applyFolderMetaChange(
  entry: FolderMetaEntry | undefined,
  changes: Partial<FolderMetaEntry>,
): FolderMetaEntry {
  const next: FolderMetaEntry = { ...(entry ?? { color: null, icon: null, sortOrder: 0 }) };
  if (changes.color !== undefined) next.color = changes.color;
  if (changes.icon !== undefined) next.icon = changes.icon;
  if (changes.sortOrder !== undefined) next.sortOrder = changes.sortOrder;
  if (changes.locked !== undefined) next.locked = changes.locked;
  return next;
}

/** The `Folder` record of a directory, with its stored settings or the defaults. */
export function folderRecord(path: string, entry?: FolderMetaEntry): Folder {
  return {
    path,
    name: baseName(path),
    parentPath: parentPath(path),
    sortOrder: entry?.sortOrder ?? 0,
    color: entry?.color ?? null,
    icon: entry?.icon ?? null,
    isLocked: entry?.locked ?? false,
  };
}

function summaryEntry(value: unknown): FolderSummaryEntry | undefined {
  if (!isObject(value) || typeof value.summary !== 'string') return undefined;
  return {
    ...value,
    summary: value.summary,
    generatedAt: typeof value.generatedAt === 'string' ? value.generatedAt : '',
    noteSnapshots: isObject(value.noteSnapshots)
      ? ownEntries(value.noteSnapshots, (v) => (typeof v === 'string' ? v : undefined))
      : {},
  };
}

export function parseFolderSummaries(text: string | null | undefined): FolderSummariesFile {
  const data = parseLenient(text);
  return { summaries: data && isObject(data.summaries) ? ownEntries(data.summaries, summaryEntry) : {} };
}

function trashRecord(value: unknown): TrashRecord | undefined {
  if (!isObject(value) || typeof value.originalPath !== 'string') return undefined;
  return { originalPath: value.originalPath, deletedAt: typeof value.deletedAt === 'string' ? value.deletedAt : '' };
}

export function parseTrashMeta(text: string | null | undefined): TrashMetaFile {
  const data = parseLenient(text);
  return data ? ownEntries(data, trashRecord) : {};
}

/** A trashed file as the trash screen lists it. */
export function trashItemRecord(fileName: string, record?: TrashRecord): TrashItem {
  return {
    id: fileName,
    filename: fileName,
    originalPath: record?.originalPath ?? fileName,
    deletedAt: record?.deletedAt ?? '',
    source: 'filesystem',
  };
}

export function parseAttachmentMeta(text: string | null | undefined): AttachmentMetaFile {
  const data = parseLenient(text);
  return data ? ownEntries(data, (v) => (typeof v === 'string' ? v : undefined)) : {};
}

/** `.meta.json` is written compact. */
export function formatAttachmentMeta(meta: AttachmentMetaFile): string {
  return JSON.stringify(meta);
}
