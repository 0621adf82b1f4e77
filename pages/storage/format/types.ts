// Records the program builds from vault files, and the shapes of the files under `.scrivlo`.

/** Front matter of a note file as the program understands it. */
export interface NoteFrontmatter {
  id: string;
  tags?: string[];
  pinned?: boolean;
  archived?: boolean;
  locked?: boolean;
  fontFamily?: string;
  coverImage?: string;
  /** ISO-8601 UTC timestamp with milliseconds. */
  created: string;
  /** ISO-8601 UTC timestamp with milliseconds. */
  modified: string;
  /**
   * Keys of the file that are not ours, in file order, plus any of our keys whose value had
   * the wrong type (kept so a rewrite loses nothing). Written after our keys; an entry named
   * like one of our keys is written only when that key itself is not.
   */
  extra?: Record<string, unknown>;
}

export interface ParsedNoteFile {
  /** Null when the file has no front matter (or an empty one). */
  frontmatter: NoteFrontmatter | null;
  /** The text after the front matter, trimmed at both ends. */
  body: string;
  title: string;
}

export interface NoteMeta {
  id: string;
  title: string;
  /** Directory of the note file; null at the vault root. */
  folderPath: string | null;
  tags: string[];
  isPinned: boolean;
  isArchived: boolean;
  isLocked: boolean;
  createdAt: string;
  updatedAt: string;
  preview: string;
  fontFamily?: string;
  coverImage?: string;
}

export interface Note extends NoteMeta {
  /** The body as editor HTML, attachment paths in editor form. */
  content: string;
}

export const FONT_FAMILIES = ['sans', 'serif', 'mono', 'rounded'] as const;
export type FontFamily = (typeof FONT_FAMILIES)[number];

export const FOLDER_COLORS = ['blue', 'green', 'orange', 'purple', 'red', 'teal'] as const;
export type FolderColor = (typeof FOLDER_COLORS)[number];

export interface Folder {
  path: string;
  name: string;
  parentPath: string | null;
  sortOrder: number;
  color: FolderColor | null;
  icon: string | null;
  isLocked: boolean;
}

/** One entry of `folder-meta.json`. `locked` appears once the lock was toggled. */
export interface FolderMetaEntry {
  color: FolderColor | null;
  icon: string | null;
  sortOrder: number;
  locked?: boolean;
}

export interface FolderMetaFile {
  folders: Record<string, FolderMetaEntry>;
}

export interface FolderSummaryEntry {
  summary: string;
  generatedAt: string;
  /** Note id to the note's `updatedAt` when it was summarised. */
  noteSnapshots: Record<string, string>;
}

export interface FolderSummariesFile {
  summaries: Record<string, FolderSummaryEntry>;
}

export interface VaultSettings {
  /** Kept in the file; nothing reads it. */
  trashRetentionDays: number;
  /** Whole entry names skipped when indexing and listing folders. */
  ignorePatterns: string[];
  /** "sha256:" followed by 64 lower-case hex digits. */
  lockPinHash?: string;
  [key: string]: unknown;
}

/** `vault.json`. Fields we do not know are kept so a rewrite does not drop them. */
export interface VaultConfig {
  version: number;
  name: string;
  createdAt: string;
  settings: VaultSettings;
  [key: string]: unknown;
}

export interface TrashRecord {
  originalPath: string;
  deletedAt: string;
}

/** `.trash-meta.json`: stored file name to where it came from. */
export type TrashMetaFile = Record<string, TrashRecord>;

export interface TrashItem {
  /** The stored file name; "<commit id>:<path>" for items of GitHub history. */
  id: string;
  filename: string;
  originalPath: string;
  /** Empty text when unknown. */
  deletedAt: string;
  source: 'filesystem' | 'git';
}

export interface Attachment {
  /** "<note id>/<file name>". */
  id: string;
  noteId: string;
  fileName: string;
  /** MIME type: the recorded one, else the guess by extension. */
  fileType: string;
  fileSize: number;
  /** The path as the file-system adapter names it. */
  storagePath: string;
  createdAt: string;
}

/** An attachment folder's `.meta.json`: file name to MIME type, only where it beats the guess. */
export type AttachmentMetaFile = Record<string, string>;
