/**
 * Edits that cross: when the note file changed outside (another program, a sync) since the editor
 * last read or wrote it, the save about to overwrite it first puts that other version beside the
 * note as a conflict copy. The local version goes into the note; neither is lost.
 */
import { splitFrontMatter } from '../../storage/format';

/**
 * Only the body counts: the app itself rewrites the front matter from other places (pinning,
 * tags, moving) while the note is open, and those writes keep the body.
 */
function bodyOf(text: string): string {
  return splitFrontMatter(text.replace(/^\uFEFF/, '').replace(/\r\n/g, '\n')).body.trim();
}

/** What a stat tells of a file: when both stay the same, the file was not written. */
export interface FileStamp {
  size: number;
  modifiedAt: number;
}

export interface NoteFileAccess {
  /** The note file's whole text as it is now, or null when it cannot be read. */
  readText: (noteId: string) => Promise<string | null>;
  /** The note file's size and time, or null when unknown; without it the file is read each time. */
  stamp?: (noteId: string) => Promise<FileStamp | null>;
  /** Vault-relative path of the note's file, or null when the note is not indexed. */
  filePath: (noteId: string) => string | null;
  /** Writes `text` beside the note at `notePath`; returns the copy's path. */
  writeCopy: (notePath: string, text: string) => Promise<string>;
}

export const conflictCopyToast = (copyPath: string): string =>
  `This note was changed outside Scrivlo while you were editing. Your version is kept; the other was saved as "${copyPath.slice(copyPath.lastIndexOf('/') + 1)}".`;

interface Seen {
  body: string;
  /** Taken just before the text was read, so a write in between counts as a change. */
  stamp: FileStamp | null;
}

export class CrossedEditGuard {
  /** The body each note's file had when the editor last read or wrote it. */
  private readonly known = new Map<string, Seen>();

  constructor(
    private readonly access: NoteFileAccess,
    private readonly onCopy: (copyPath: string) => void,
  ) {}

  /** Notes what the file holds now; call when a note is loaded into the editor. */
  async remember(noteId: string): Promise<void> {
    const stamp = await this.stampOf(noteId);
    const text = await this.access.readText(noteId).catch(() => null);
    if (text === null) this.known.delete(noteId);
    else this.known.set(noteId, { body: bodyOf(text), stamp });
  }

  /**
   * Runs `write` (the save), preceded by a conflict copy when the file changed outside since it
   * was last seen. A copy that cannot be written fails the save, so the other version stays in
   * the file until a retry.
   */
  async save<T>(noteId: string, write: () => Promise<T>): Promise<T> {
    const known = this.known.get(noteId);
    const path = this.access.filePath(noteId);
    // A large note costs a frame to read and parse; an unchanged stat spares it.
    if (known !== undefined && path !== null && !(await this.unchangedSince(noteId, known))) {
      const current = await this.access.readText(noteId);
      if (current !== null && bodyOf(current) !== known.body) {
        const copy = await this.access.writeCopy(path, current);
        this.known.set(noteId, { body: bodyOf(current), stamp: null });
        this.onCopy(copy);
      }
    }
    const saved = await write();
    await this.remember(noteId);
    return saved;
  }

  private async stampOf(noteId: string): Promise<FileStamp | null> {
    return (await this.access.stamp?.(noteId).catch(() => null)) ?? null;
  }

  private async unchangedSince(noteId: string, known: Seen): Promise<boolean> {
    if (known.stamp === null) return false;
    const now = await this.stampOf(noteId);
    return now !== null && now.size === known.stamp.size && now.modifiedAt === known.stamp.modifiedAt;
  }
}
