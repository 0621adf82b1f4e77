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

export interface NoteFileAccess {
  /** The note file's whole text as it is now, or null when it cannot be read. */
  readText: (noteId: string) => Promise<string | null>;
  /** Vault-relative path of the note's file, or null when the note is not indexed. */
  filePath: (noteId: string) => string | null;
  /** Writes `text` beside the note at `notePath`; returns the copy's path. */
  writeCopy: (notePath: string, text: string) => Promise<string>;
}

export const conflictCopyToast = (copyPath: string): string =>
  `This note was changed outside Scrivlo while you were editing. Your version is kept; the other was saved as "${copyPath.slice(copyPath.lastIndexOf('/') + 1)}".`;

export class CrossedEditGuard {
  /** The body each note's file had when the editor last read or wrote it. */
  private readonly known = new Map<string, string>();

  constructor(
    private readonly access: NoteFileAccess,
    private readonly onCopy: (copyPath: string) => void,
  ) {}

  /** Notes what the file holds now; call when a note is loaded into the editor. */
  async remember(noteId: string): Promise<void> {
    const text = await this.access.readText(noteId).catch(() => null);
    if (text === null) this.known.delete(noteId);
    else this.known.set(noteId, bodyOf(text));
  }

  /**
   * Runs `write` (the save), preceded by a conflict copy when the file changed outside since it
   * was last seen. A copy that cannot be written fails the save, so the other version stays in
   * the file until a retry.
   */
  async save<T>(noteId: string, write: () => Promise<T>): Promise<T> {
    const known = this.known.get(noteId);
    const path = this.access.filePath(noteId);
    if (known !== undefined && path !== null) {
      const current = await this.access.readText(noteId);
      if (current !== null && bodyOf(current) !== known) {
        const copy = await this.access.writeCopy(path, current);
        this.known.set(noteId, bodyOf(current));
        this.onCopy(copy);
      }
    }
    const saved = await write();
    await this.remember(noteId);
    return saved;
  }
}
