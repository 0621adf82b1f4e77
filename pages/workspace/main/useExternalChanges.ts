import { useEffect, useRef } from 'react';
import { flushAll } from '../../state/flushOnClose';
import { useToastStore } from '../../state/toastStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { getStorageProvider } from '../../storage/activeStorage';
import { fullPath } from '../../storage/vaultPaths';
import type { ExternalChange, FileSystemProvider } from '../../storage/fileSystemProvider';
import { useNoteStore } from '../notes/noteStore';
import { reactToExternalChange } from './externalChangeReaction';

/**
 * While mounted: follows outside changes of the open vault (list reloads, toasts, the open note
 * read again) and runs the vault watcher. A watcher that cannot start is only logged.
 * `reloadEditor` is called once the open note was read again, to show its new content.
 */
export function useExternalChanges(reloadEditor: () => void): void {
  const latestReload = useRef(reloadEditor);
  latestReload.current = reloadEditor;

  useEffect(() => {
    const provider = getStorageProvider();
    // The open note's file, kept current (a save may rename it), so that an outside edit that
    // gave the note a new id is still recognised.
    let openPath: { id: string; path: string } | null = null;
    const track = () => {
      const id = useNoteStore.getState().activeNoteId;
      const path = id === null ? null : provider.getNoteFilePath(id);
      if (id === null) openPath = null;
      else if (path !== null) openPath = { id, path };
      else if (openPath?.id !== id) openPath = null;
    };
    track();
    const untrack = useNoteStore.subscribe(track);

    const onChange = async (change: ExternalChange) => {
      const openId = useNoteStore.getState().activeNoteId;
      const reaction = reactToExternalChange(change, {
        id: openId,
        filePath: openPath?.id === openId ? openPath.path : null,
        stillIndexed: openId !== null && provider.getNoteFilePath(openId) !== null,
      });
      const notes = useNoteStore.getState();
      await notes.loadNotes();
      if (change.type === 'note-created') await reloadFoldersFor(change.noteId);
      if (reaction.toast) useToastStore.getState().addToast(reaction.toast.message, reaction.toast.type);
      if (reaction.reloadOpenNote !== null) {
        const id = reaction.reloadOpenNote;
        // Edits still waiting for their save are written first: what the user typed is kept, and
        // the outside version it crossed goes to a conflict copy. The file then holds what the
        // editor shows, so reading it back would only drop what is typed meanwhile.
        if (await flushChangedFile(provider, id)) return;
        if (useNoteStore.getState().activeNoteId !== openId) return;
        const note = await notes.loadNote(id);
        // Typing that began while the note was read is saved, not replaced.
        if (note && !(await flushChangedFile(provider, id))) latestReload.current();
      }
    };
    const unsubscribe = provider.onExternalChange((change) => onChange(change));

    const releaseWatcher = holdWatcher(provider);

    return () => {
      untrack();
      unsubscribe();
      releaseWatcher();
    };
  }, []);
}

/** Runs `flushAll`; whether it rewrote the note's file (a save was waiting for it). */
async function flushChangedFile(provider: FileSystemProvider, noteId: string): Promise<boolean> {
  const read = async () => {
    const path = provider.getNoteFilePath(noteId);
    return path === null ? null : provider.fs.readFile(fullPath(provider.vaultPath, path)).catch(() => null);
  };
  const before = await read();
  await flushAll();
  return (await read()) !== before;
}

type Watchable = Pick<FileSystemProvider, 'startWatching'>;

/** Screens that want the provider watched; the watcher stops when the last one lets go. */
const watcherHolders = new WeakMap<Watchable, number>();

/**
 * Starts the provider's watcher (one per provider, however many screens hold it) and returns the
 * release function. The watcher is shared, so a screen that goes away while it is still starting
 * must not stop it under a screen that came meanwhile.
 */
function holdWatcher(provider: Watchable): () => void {
  watcherHolders.set(provider, (watcherHolders.get(provider) ?? 0) + 1);
  const started = provider.startWatching();
  started.catch((error) => console.error('Failed to start file watcher:', error));
  let released = false;
  return () => {
    if (released) return;
    released = true;
    const left = (watcherHolders.get(provider) ?? 1) - 1;
    watcherHolders.set(provider, left);
    if (left === 0) {
      started.then(
        (stop) => {
          if ((watcherHolders.get(provider) ?? 0) === 0) stop();
        },
        () => undefined,
      );
    }
  };
}

/** A note that appeared in a folder the list does not know yet brings that folder along. */
async function reloadFoldersFor(noteId: string): Promise<void> {
  const note = useNoteStore.getState().notes.find((n) => n.id === noteId);
  const folderPath = note?.folderPath ?? null;
  if (folderPath === null) return;
  if (useWorkspaceStore.getState().folders.some((f) => f.path === folderPath)) return;
  await useWorkspaceStore.getState().loadFolders();
}
