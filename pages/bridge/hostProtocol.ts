/**
 * The page side of the desktop host's bridge protocol.
 *
 * The host injects `window.__scrivloHost` before any page script runs (its presence is what
 * `isDesktop` tests). A call is one JSON request `{ id, method, params }`; the host answers
 * `{ id, ok: result }` or `{ id, error: { code, message } }`, and the bridge object turns an
 * error into a rejected promise carrying `message`. Binary data travels as Base64 text.
 * Host-to-page events arrive through `on(event, callback)`.
 */

export const HOST_OBJECT_NAME = '__scrivloHost';

/** What the entry itself is: a symbolic link is neither a file nor a directory. */
export interface HostDirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink?: boolean;
}

/** One folder of `fs.readTree`: its path relative to the listed root ("" for the root). */
export type HostTreeFolder = { path: string; entries: HostDirEntry[] } | { path: string; error: string };

export interface HostStat {
  size: number;
  /** Milliseconds since the epoch, or null when the platform does not say. */
  birthtimeMs: number | null;
  mtimeMs: number | null;
  isDirectory: boolean;
  isFile: boolean;
}

/** One file of `fs.readTextFiles`: its text, or the message of why it could not be read. */
export type HostTextFile = { path: string; text: string } | { path: string; error: string };

export interface HostProcessResult {
  code: number;
  stdout: string;
  stderr: string;
}

/**
 * Watch events arrive as the host event "fs-watch" with this payload. "rescan": changes under
 * the paths were lost (the system's event queue overflowed) and must be looked for again.
 */
export interface HostWatchEvent {
  watchId: number;
  kind: 'create' | 'modify' | 'remove' | 'other' | 'rescan';
  paths: string[];
}

/** An update offered by `updater.check`. */
export interface HostUpdate {
  currentVersion: string;
  version: string;
  /** Publication time (RFC 3339), when the release says. */
  date: string | null;
  /** Release notes, when the release has them. */
  body: string | null;
  rawJson: unknown;
}

/** Payload of the host event "updater-progress"; `total` is null when the server does not say. */
export interface HostUpdateProgress {
  stage: 'started' | 'downloading' | 'verifying' | 'installing' | 'finished';
  version: string;
  downloaded: number;
  total: number | null;
}

export interface HostMethods {
  'app.info': { params: Record<string, never>; result: { name: string; version: string; identifier: string; platform: string } };
  'fs.readTextFile': { params: { path: string }; result: string };
  /** Up to 1000 text files in one call, answered in the order asked. */
  'fs.readTextFiles': { params: { paths: string[] }; result: HostTextFile[] };
  'fs.readFile': { params: { path: string }; result: string /* base64 */ };
  'fs.writeTextFile': { params: { path: string; contents: string }; result: null };
  'fs.writeFile': { params: { path: string; data: string /* base64 */ }; result: null };
  'fs.mkdir': { params: { path: string; recursive: boolean }; result: null };
  'fs.readDir': { params: { path: string }; result: HostDirEntry[] };
  /** Every folder below `path`, depth first; skipped names and dot folders are not descended. */
  'fs.readTree': {
    params: { path: string; skipNames: string[]; skipDotFolders: boolean; maxDepth: number };
    result: HostTreeFolder[];
  };
  /** Fails with "… already exists" when `to` exists, unless `replace` is set. */
  'fs.rename': { params: { from: string; to: string; replace?: boolean }; result: null };
  'fs.remove': { params: { path: string; recursive: boolean }; result: null };
  'fs.exists': { params: { path: string }; result: boolean };
  'fs.stat': { params: { path: string }; result: HostStat };
  'fs.copyFile': { params: { from: string; to: string }; result: null };
  /** Starts a recursive watcher; events are reported `delayMs` after the last change. */
  'fs.watch': { params: { path: string; recursive: boolean; delayMs: number }; result: number };
  'fs.unwatch': { params: { watchId: number }; result: null };
  'dialog.open': { params: { directory: boolean; multiple: boolean; title: string }; result: string | null };
  /**
   * Asks where to save a generated file (the host's save dialog, `fileName` suggested after it
   * made the name safe) and writes the bytes there; the chosen path, or null when cancelled.
   */
  'dialog.saveFile': { params: { fileName: string; data: string /* base64 */ }; result: string | null };
  /**
   * Runs a program without a shell. Only "git" is allowed, in a folder the user opened, without
   * options that run other programs or reach other repositories. The host ends it after
   * `timeoutMs` (default: minutes for pull, push and fetch, less for the rest); `runId` names
   * it for `process.cancel`.
   */
  'process.run': {
    params: { program: string; args: string[]; cwd: string; timeoutMs?: number; runId?: string };
    result: HostProcessResult;
  };
  'process.cancel': { params: { runId: string }; result: null };
  'event.emit': { params: { event: string; payload: unknown }; result: null };
  'secrets.set': { params: { name: string; value: string }; result: null };
  'secrets.get': { params: { name: string }; result: string | null };
  'secrets.delete': { params: { name: string }; result: null };
  /**
   * Signs in with GitHub in the system browser: the host opens `serviceUrl`'s sign-in address
   * with a loopback return address and answers with the token the service sends back there, or
   * null when `signin.cancel` ends the wait. Fails after a time limit.
   */
  'signin.start': { params: { serviceUrl: string }; result: { token: string } | null };
  'signin.cancel': { params: Record<string, never>; result: null };
  /** Asks the update endpoint; null when nothing newer is offered. */
  'updater.check': { params: Record<string, never>; result: HostUpdate | null };
  /**
   * Downloads, verifies and installs the release an earlier check offered as `version` (never
   * another); progress arrives as the host event "updater-progress".
   */
  'updater.downloadAndInstall': { params: { version: string }; result: null };
  /** Closes the window as the user would (pending saves are written), then starts the app anew. */
  'updater.relaunch': { params: Record<string, never>; result: null };
}

export type HostMethod = keyof HostMethods;

export interface HostBridge {
  invoke<M extends HostMethod>(method: M, params: HostMethods[M]['params']): Promise<HostMethods[M]['result']>;
  /** Subscribes to a host event; returns the unsubscribe function. */
  on(event: string, callback: (payload: unknown) => void): () => void;
  /**
   * Sets the function the host awaits (for a few seconds at most) when the user closes the
   * window, so that pending saves are written before the window goes away.
   */
  setCloseHandler(handler: (() => Promise<void>) | null): void;
}

declare global {
  interface Window {
    __scrivloHost?: HostBridge;
  }
}
