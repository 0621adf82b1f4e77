import { base64ToBytes, bytesToBase64 } from './base64';
import {
  joinPath,
  sortDirectoryEntries,
  type DirectoryEntry,
  type FileStatus,
  type FsAdapter,
  type FsEvent,
  type FsEventCallback,
  type StopWatching,
  type TreeFolder,
  type TreeOptions,
} from './fsAdapter';
import { onHostEvent } from './hostEvents';
import { hostInvoke } from './hostInvoke';
import type { HostDirEntry, HostWatchEvent } from './hostProtocol';

/** The host reports a burst of changes this long after its last change. */
export const DESKTOP_WATCH_DELAY_MS = 500;
export const PICKER_TITLE = 'Choose vault location';
/** The host reads at most this many files in one `fs.readTextFiles` call. */
export const MAX_FILES_PER_READ = 1000;

const KIND_TO_TYPE: Partial<Record<HostWatchEvent['kind'], FsEvent['type']>> = {
  create: 'create',
  modify: 'modify',
  remove: 'delete',
  // Lost changes: a "modify" of the watched root, which the watcher's user rescans.
  rescan: 'modify',
};

/** One `FsEvent` per path of a host watch event; kinds other than these give none. */
export function mapHostWatchEvent(event: HostWatchEvent): FsEvent[] {
  const type = KIND_TO_TYPE[event.kind];
  if (!type || !Array.isArray(event.paths)) return [];
  return event.paths.map((path) => ({ type, path }));
}

/** The desktop host's file-system service; every path is absolute. Stateless. */
export class DesktopFsAdapter implements FsAdapter {
  async readFile(path: string): Promise<string> {
    return hostInvoke('fs.readTextFile', { path });
  }

  /** One host call per `MAX_FILES_PER_READ` files; each file's text or its own error. */
  async readFiles(paths: readonly string[]): Promise<(string | Error)[]> {
    const out: (string | Error)[] = [];
    for (let start = 0; start < paths.length; start += MAX_FILES_PER_READ) {
      const chunk = paths.slice(start, start + MAX_FILES_PER_READ);
      const files = await hostInvoke('fs.readTextFiles', { paths: chunk });
      if (!Array.isArray(files) || files.length !== chunk.length) {
        throw new Error('The desktop host answered a batched read with the wrong number of files.');
      }
      for (const file of files) out.push('text' in file ? file.text : new Error(file.error));
    }
    return out;
  }

  async writeFile(path: string, content: string): Promise<void> {
    await hostInvoke('fs.writeTextFile', { path, contents: content });
  }

  async readBinaryFile(path: string): Promise<Uint8Array> {
    return base64ToBytes(await hostInvoke('fs.readFile', { path }));
  }

  async writeBinaryFile(path: string, data: Uint8Array): Promise<void> {
    await hostInvoke('fs.writeFile', { path, data: bytesToBase64(data) });
  }

  async deleteFile(path: string): Promise<void> {
    await hostInvoke('fs.remove', { path, recursive: false });
  }

  /** Never replaces: fails with "… already exists" when something is at `to`. */
  async moveFile(from: string, to: string): Promise<void> {
    await hostInvoke('fs.rename', { from, to });
  }

  async listDirectory(path: string): Promise<DirectoryEntry[]> {
    return listing(path, await hostInvoke('fs.readDir', { path }));
  }

  async listTree(path: string, options: TreeOptions): Promise<TreeFolder[]> {
    const folders = await hostInvoke('fs.readTree', {
      path,
      skipNames: [...options.skipNames],
      skipDotFolders: options.skipDotFolders,
      maxDepth: options.maxDepth,
    });
    return folders.map((folder) => {
      if ('error' in folder) return { path: folder.path, listing: new Error(folder.error) };
      return { path: folder.path, listing: listing(folder.path ? joinPath(path, folder.path) : path, folder.entries) };
    });
  }

  async createDirectory(path: string): Promise<void> {
    await hostInvoke('fs.mkdir', { path, recursive: true });
  }

  async deleteDirectory(path: string): Promise<void> {
    await hostInvoke('fs.remove', { path, recursive: true });
  }

  async exists(path: string): Promise<boolean> {
    return hostInvoke('fs.exists', { path });
  }

  async stat(path: string): Promise<FileStatus> {
    const status = await hostInvoke('fs.stat', { path });
    const now = Date.now();
    return {
      size: status.size,
      createdAt: new Date(status.birthtimeMs ?? status.mtimeMs ?? now),
      modifiedAt: new Date(status.mtimeMs ?? now),
      isDirectory: status.isDirectory,
    };
  }

  async watch(rootPath: string, callback: FsEventCallback): Promise<StopWatching> {
    let watchId: number | null = null;
    let stopped = false;
    // Subscribed before the watcher starts; events that beat the watcher's id are held until
    // the id tells whether they are ours.
    const early: HostWatchEvent[] = [];
    const deliver = (event: HostWatchEvent) => {
      if (event.watchId !== watchId) return;
      for (const change of mapHostWatchEvent(event)) callback(change);
    };
    const unsubscribe = onHostEvent('fs-watch', (event) => {
      if (stopped) return;
      if (watchId === null) early.push(event);
      else deliver(event);
    });
    try {
      watchId = await hostInvoke('fs.watch', {
        path: rootPath,
        recursive: true,
        delayMs: DESKTOP_WATCH_DELAY_MS,
      });
    } catch (error) {
      unsubscribe();
      throw error;
    }
    for (const event of early.splice(0)) deliver(event);
    const id = watchId;
    return () => {
      if (stopped) return;
      stopped = true;
      unsubscribe();
      hostInvoke('fs.unwatch', { watchId: id }).catch((error) => {
        console.error('Failed to stop file watcher:', error);
      });
    };
  }

  async showDirectoryPicker(): Promise<string | null> {
    try {
      const chosen = await hostInvoke('dialog.open', {
        directory: true,
        multiple: false,
        title: PICKER_TITLE,
      });
      return typeof chosen === 'string' && chosen !== '' ? chosen : null;
    } catch (error) {
      // The picker answers "nothing chosen" rather than failing.
      console.error('Failed to open folder picker:', error);
      return null;
    }
  }
}

/** A folder's entries as the host lists them, in the adapter's order. */
function listing(folder: string, entries: HostDirEntry[]): DirectoryEntry[] {
  return sortDirectoryEntries(
    entries.map((entry) => ({ name: entry.name, path: joinPath(folder, entry.name), isDirectory: entry.isDirectory, isFile: entry.isFile })),
  );
}
