// Writing the edits parked at the last close, once their vault is open again. An edit is never
// dropped unseen: when its note changed or went away since, the edit becomes a conflict copy
// beside it, and a toast says so.
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { useToastStore, type ToastType } from '../../state/toastStore';
import { baseName, normalizePaths, parseNoteFile, rewritePathsForDisk } from '../format';
import type { FileSystemProvider, NotePatch } from '../fileSystemProvider';
import { getGitHubAdapter } from '../activeStorage';
import { bodyWithTitle } from '../titleBody';
import { fullPath } from '../vaultPaths';
import { writeParkedConflictCopy, type ConflictCopyWriter } from './parkedConflictCopy';
import { readParkedEdits, removeParkedEdit, type ParkedEdit } from './parkedEdits';

export type ReplayOutcome = 'written' | 'already saved' | 'conflict copy';

export interface ReplayOptions {
  storage?: Storage;
  now?: () => Date;
  notify?: (message: string, type: ToastType) => void;
  writeConflictCopy?: ConflictCopyWriter;
}

/** The note the edit was parked for: by file path, else by id (a note renamed since). */
function locate(provider: FileSystemProvider, edit: ParkedEdit): string | null {
  if (edit.path !== null) {
    const atPath = provider.getNotes().find((note) => provider.getNoteFilePath(note.id) === edit.path);
    if (atPath) return atPath.id;
  }
  return provider.getNoteFilePath(edit.noteId) !== null ? edit.noteId : null;
}

/** Whether the note's file was written after the edit was parked (by anyone). */
async function changedSince(provider: FileSystemProvider, id: string, path: string, parkedAt: string): Promise<boolean> {
  const updatedAt = provider.getNotes().find((note) => note.id === id)?.updatedAt ?? '';
  if (updatedAt > parkedAt) return true;
  // A repository's file times are made up when first asked for; its front matter has to do.
  if (getGitHubAdapter() === provider.fs) return false;
  try {
    return (await provider.fs.stat(fullPath(provider.vaultPath, path))).modifiedAt.toISOString() > parkedAt;
  } catch {
    return true;
  }
}

/** A file name for a note whose file was never known: its title, without characters file systems refuse. */
function fileNameOf(title: string): string {
  return `${title.replace(/[\u0000-\u001f\u007f/\\:*?"<>|]/g, '-').replace(/^[\s.]+|[\s.]+$/g, '') || 'Untitled'}.md`;
}

const sameList = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((item, i) => item === b[i]);

/**
 * Whether the file already holds the edit: the save started as the page closed may have
 * finished after all. Compared as the save would have written it.
 */
async function fileHolds(provider: FileSystemProvider, path: string, values: NotePatch): Promise<boolean> {
  const parsed = parseNoteFile(await provider.fs.readFile(fullPath(provider.vaultPath, path)), baseName(path));
  const fm = parsed.frontmatter;
  if (values.tags !== undefined && !sameList(values.tags ?? [], fm?.tags ?? [])) return false;
  if (values.fontFamily !== undefined && (values.fontFamily || undefined) !== fm?.fontFamily) return false;
  if (values.coverImage !== undefined && (values.coverImage || undefined) !== fm?.coverImage) return false;
  if (values.content === undefined) return values.title === undefined || values.title.trim() === parsed.title;
  const markdown = htmlToMarkdown(values.content);
  const body = values.title !== undefined ? bodyWithTitle(normalizePaths(parsed.body), markdown, values.title) : markdown;
  return rewritePathsForDisk(body, path).trim() === parsed.body.trim();
}

/**
 * Writes every edit parked for `vaultId` into the open vault, then forgets it. Edits parked
 * without a vault are matched by note id alone. A step that fails keeps its edit for next time.
 */
export async function replayParkedEdits(vaultId: string, provider: FileSystemProvider, options: ReplayOptions = {}): Promise<ReplayOutcome[]> {
  const storage = options.storage ?? localStorage;
  const now = options.now ?? (() => new Date());
  const notify = options.notify ?? ((message, type) => useToastStore.getState().addToast(message, type));
  const conflictCopy = options.writeConflictCopy ?? writeParkedConflictCopy;
  const outcomes: ReplayOutcome[] = [];
  let copies = 0;

  for (const edit of readParkedEdits(storage)) {
    if (edit.vaultId !== null && edit.vaultId !== vaultId) continue;
    const id = locate(provider, edit);
    // Without its vault recorded, an edit whose note is not here may belong to another vault.
    if (id === null && edit.vaultId === null) continue;
    const title = edit.values.title?.trim() || (id ? provider.getNotes().find((note) => note.id === id)?.title : null) || 'Untitled';
    try {
      let outcome: ReplayOutcome;
      const path = id !== null ? provider.getNoteFilePath(id) : null;
      if (id !== null && path !== null && !(await changedSince(provider, id, path, edit.parkedAt))) {
        await provider.updateNote(id, edit.values);
        outcome = 'written';
      } else if (path !== null && (await fileHolds(provider, path, edit.values))) {
        outcome = 'already saved';
      } else {
        const notePath = path ?? edit.path ?? fileNameOf(title);
        const copy = await conflictCopy(provider, { notePath, title, values: edit.values, date: now() });
        copies += 1;
        notify(
          path !== null
            ? `"${title}" changed while your last edits waited to be saved. Your edits are kept beside it in "${copy.title}".`
            : `"${title}" was removed while your last edits waited to be saved. Your edits are kept in "${copy.title}".`,
          'warning',
        );
        outcome = 'conflict copy';
      }
      removeParkedEdit(edit, storage);
      outcomes.push(outcome);
    } catch (error) {
      console.error('Failed to save unsaved edit:', error);
    }
  }
  // The copies were written beside the index; walk the vault again so that they are listed.
  if (copies > 0) await provider.rebuildIndex();
  return outcomes;
}
