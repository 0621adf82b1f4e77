import { describe, expect, it, vi } from 'vitest';
import { FolderGoneError, FolderPermissionError, keepChosenFolder, reachBrowserFolder, type BrowserFolderRoot } from './browserFolder';
import type { FolderHandleStore } from './folderHandles';
import { FolderAccessError } from './vaultOpener';

const VAULT = { id: 'v1', vaultPath: 'notes' };

interface FakeFolder {
  name: string;
  /** What `queryPermission` answers; `requestPermission` answers `grant`. */
  permission?: PermissionState | 'throws';
  grant?: PermissionState;
  gone?: boolean;
}

function folder({ name, permission = 'granted', grant = 'granted', gone = false }: FakeFolder) {
  return {
    name,
    kind: 'directory',
    queryPermission: vi.fn(async () => {
      if (permission === 'throws') throw new Error('no');
      return permission;
    }),
    requestPermission: vi.fn(async () => grant),
    keys: () => ({
      next: async () => {
        if (gone) throw new DOMException('A requested file or directory could not be found.', 'NotFoundError');
        return { done: true, value: undefined };
      },
    }),
  } as unknown as FileSystemDirectoryHandle & { requestPermission: ReturnType<typeof vi.fn> };
}

function memoryHandles(initial: Record<string, FileSystemDirectoryHandle> = {}): FolderHandleStore & { map: Map<string, FileSystemDirectoryHandle> } {
  const map = new Map(Object.entries(initial));
  return {
    map,
    get: async (id) => map.get(id) ?? null,
    put: async (id, handle) => void map.set(id, handle),
    delete: async (id) => void map.delete(id),
  };
}

function adapter(picked: FileSystemDirectoryHandle | null = null): BrowserFolderRoot & { opened: FileSystemDirectoryHandle[] } {
  let waiting = picked;
  const opened: FileSystemDirectoryHandle[] = [];
  return {
    opened,
    takePickedFolder: (name) => {
      if (!waiting || waiting.name !== name) return null;
      const handle = waiting;
      waiting = null;
      return handle;
    },
    openFolder: (handle) => void opened.push(handle),
  };
}

describe('reaching the folder of a browser vault', () => {
  it('gives a new vault the folder just chosen for it, and keeps it', async () => {
    const chosen = folder({ name: 'notes' });
    const handles = memoryHandles();
    const root = adapter(chosen);
    await reachBrowserFolder(VAULT, root, handles);
    expect(root.opened).toEqual([chosen]);
    expect(handles.map.get('v1')).toBe(chosen);
  });

  it('opens the kept folder directly when the browser still grants access, whatever was picked since', async () => {
    const kept = folder({ name: 'notes' });
    // Picked in an Add Vault dialog that was then left.
    const root = adapter(folder({ name: 'notes' }));
    const handles = memoryHandles({ v1: kept });
    await reachBrowserFolder(VAULT, root, handles);
    expect(root.opened).toEqual([kept]);
    expect(handles.map.get('v1')).toBe(kept);
  });

  it('replaces the kept folder with one chosen again for the vault', async () => {
    const old = folder({ name: 'notes', gone: true });
    const chosen = folder({ name: 'notes-moved' });
    const handles = memoryHandles({ v1: old });
    const root = adapter(chosen);
    await keepChosenFolder('v1', 'notes-moved', root, handles);
    await reachBrowserFolder({ id: 'v1', vaultPath: 'notes-moved' }, root, handles);
    expect(root.opened).toEqual([chosen]);
    expect(handles.map.get('v1')).toBe(chosen);
  });

  it.each([
    ['no folder kept for the vault', null, FolderAccessError, 'Scrivlo no longer has access to the folder "notes". Choose it again to continue.'],
    ['access refused for good', { name: 'notes', permission: 'denied' }, FolderAccessError, 'Scrivlo no longer has access to the folder "notes". Choose it again to continue.'],
    ['a browser that cannot tell', { name: 'notes', permission: 'throws' }, FolderAccessError, 'Scrivlo no longer has access to the folder "notes". Choose it again to continue.'],
    [
      'the folder deleted since',
      { name: 'notes', gone: true },
      FolderGoneError,
      'The folder "notes" could not be found. It may have been moved, renamed or deleted. Choose it again to continue.',
    ],
    ['the browser asking first', { name: 'notes', permission: 'prompt' }, FolderPermissionError, 'Your browser asks you to confirm that Scrivlo may open the folder "notes" again.'],
  ] as const)('fails with a clear message for %s', async (_case, kept, kind, message) => {
    const root = adapter();
    const handles = memoryHandles(kept ? { v1: folder(kept) } : {});
    const failure = await reachBrowserFolder(VAULT, root, handles).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(kind);
    expect((failure as Error).message).toBe(message);
    expect((failure as FolderAccessError).permission !== null).toBe(kind === FolderPermissionError);
    expect(root.opened).toEqual([]);
    // A failed opening never forgets the folder: it may come back.
    expect(handles.map.has('v1')).toBe(kept !== null);
  });

  it.each([
    ['granted', true],
    ['denied', false],
  ] as const)('asks for read-write access on the kept folder in one step (%s)', async (answer, granted) => {
    const kept = folder({ name: 'notes', permission: 'prompt', grant: answer });
    const failure = (await reachBrowserFolder(VAULT, adapter(), memoryHandles({ v1: kept })).catch((e: unknown) => e)) as FolderAccessError;
    expect(failure.permission?.folderName).toBe('notes');
    await expect(failure.permission!.request()).resolves.toBe(granted);
    expect(kept.requestPermission).toHaveBeenCalledWith({ mode: 'readwrite' });
  });
});
