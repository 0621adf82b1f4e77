/**
 * A Node implementation of the desktop host's bridge object, for tests: the file-system service
 * over `node:fs` on real folders, `git` through `execFile` (no shell), a recursive watcher that
 * reports after a quiet delay, a folder dialog with a configured answer and secrets in memory.
 *
 *   const host = installNodeHost();      // window.__scrivloHost in jsdom tests
 *   ...
 *   uninstallNodeHost();                 // closes watchers, removes the object
 */
import { execFile } from 'node:child_process';
import { existsSync, watch as watchFs, type FSWatcher } from 'node:fs';
import * as fs from 'node:fs/promises';
import { isAbsolute, join } from 'node:path';
import {
  HOST_OBJECT_NAME,
  type HostBridge,
  type HostMethod,
  type HostMethods,
  type HostWatchEvent,
} from '../../pages/bridge/hostProtocol';

type Params<M extends HostMethod> = HostMethods[M]['params'];

export interface NodeHostOptions {
  /** What `dialog.open` answers: a path, or null for a cancelled dialog. Default null. */
  dialogAnswer?: string | null;
  /** Extra environment for `git` (for example author name and e-mail). */
  processEnv?: Record<string, string>;
}

interface ActiveWatch {
  watcher: FSWatcher;
  timer: ReturnType<typeof setTimeout> | null;
  /** Absolute path → what was seen: "change" (contents) or "rename" (appeared or vanished). */
  pending: Map<string, 'change' | 'rename'>;
}

const MAX_OUTPUT_BYTES = 256 * 1024 * 1024;

export class NodeHost implements HostBridge {
  dialogAnswer: string | null;
  /** Every `dialog.open` request, in order. */
  readonly dialogRequests: Params<'dialog.open'>[] = [];
  /** Every `process.run` request, in order. */
  readonly processRequests: Params<'process.run'>[] = [];
  readonly secrets = new Map<string, string>();
  closeHandler: (() => Promise<void>) | null = null;

  private readonly processEnv: Record<string, string>;
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();
  private readonly watches = new Map<number, ActiveWatch>();
  private nextWatchId = 1;

  constructor(options: NodeHostOptions = {}) {
    this.dialogAnswer = options.dialogAnswer ?? null;
    this.processEnv = options.processEnv ?? {};
  }

  async invoke<M extends HostMethod>(method: M, params: Params<M>): Promise<HostMethods[M]['result']> {
    try {
      const result = await this.dispatch(method, params);
      // Replies cross the real bridge as JSON.
      return JSON.parse(JSON.stringify(result ?? null)) as HostMethods[M]['result'];
    } catch (error) {
      throw new Error(error instanceof Error ? error.message : String(error));
    }
  }

  on(event: string, callback: (payload: unknown) => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(callback);
    return () => {
      set.delete(callback);
    };
  }

  setCloseHandler(handler: (() => Promise<void>) | null): void {
    this.closeHandler = handler;
  }

  /** Delivers a host event to the page's listeners, as the host does. */
  emit(event: string, payload: unknown): void {
    for (const callback of [...(this.listeners.get(event) ?? [])]) {
      callback(JSON.parse(JSON.stringify(payload ?? null)));
    }
  }

  /** Number of watchers still running. */
  get activeWatchCount(): number {
    return this.watches.size;
  }

  dispose(): void {
    for (const id of [...this.watches.keys()]) this.stopWatch(id);
    this.listeners.clear();
  }

  private async dispatch(method: HostMethod, params: unknown): Promise<unknown> {
    const p = params as Record<string, unknown>;
    switch (method) {
      case 'app.info':
        return { name: 'Scrivlo', version: '0.0.186', identifier: 'com.scrivlo.desktop', platform: process.platform };
      case 'fs.readTextFile':
        return readRegularFile(absolute(p.path), 'utf8');
      case 'fs.readTextFiles': {
        if (!Array.isArray(p.paths)) throw new Error('Invalid params for fs.readTextFiles: "paths" must be an array of absolute paths');
        if (p.paths.length > 1000) throw new Error('Invalid params for fs.readTextFiles: "paths" must hold at most 1000 paths');
        const paths = p.paths.map(absolute);
        return Promise.all(
          paths.map((path) =>
            readRegularFile(path, 'utf8').then(
              (text) => ({ path, text }),
              (error: Error) => ({ path, error: error.message }),
            ),
          ),
        );
      }
      case 'fs.readFile':
        return (await readRegularFile(absolute(p.path))).toString('base64');
      case 'fs.writeTextFile':
        return fs.writeFile(absolute(p.path), String(p.contents), 'utf8');
      case 'fs.writeFile':
        return fs.writeFile(absolute(p.path), Buffer.from(String(p.data), 'base64'));
      case 'fs.mkdir':
        return fs.mkdir(absolute(p.path), { recursive: Boolean(p.recursive) });
      case 'fs.readDir': {
        // What each entry is itself: links are neither files nor folders, as the host lists them.
        const entries = await fs.readdir(absolute(p.path), { withFileTypes: true });
        return entries.map((e) => ({ name: e.name, isDirectory: e.isDirectory(), isFile: e.isFile(), isSymlink: e.isSymbolicLink() }));
      }
      case 'fs.readTree': {
        const maxDepth = p.maxDepth as number;
        if (!Number.isInteger(maxDepth) || maxDepth < 0) throw new Error('Invalid params for fs.readTree: "maxDepth" must be between 0 and 1000');
        const root = absolute(p.path);
        const skip = new Set(p.skipNames as string[]);
        const folders: unknown[] = [];
        // Links are listed, never descended, as the host does.
        const list = async (relative: string, depth: number): Promise<void> => {
          let names: string[];
          try {
            names = (await fs.readdir(relative ? `${root}/${relative}` : root)).sort();
          } catch (error) {
            if (!relative) throw error;
            folders.push({ path: relative, error: (error as Error).message });
            return;
          }
          const entries = await Promise.all(
            names.map(async (name) => {
              const s = await fs.lstat(`${relative ? `${root}/${relative}` : root}/${name}`).catch(() => null);
              return { name, isDirectory: s?.isDirectory() ?? false, isFile: s?.isFile() ?? false, isSymlink: s?.isSymbolicLink() ?? false };
            }),
          );
          folders.push({ path: relative, entries });
          if (depth >= maxDepth) return;
          for (const entry of entries) {
            if (!entry.isDirectory || skip.has(entry.name) || (p.skipDotFolders && entry.name.startsWith('.'))) continue;
            await list(relative ? `${relative}/${entry.name}` : entry.name, depth + 1);
          }
        };
        await list('', 0);
        return folders;
      }
      case 'fs.rename': {
        const from = absolute(p.from);
        const to = absolute(p.to);
        // The host never replaces unless asked (the check here is not atomic; the host's is).
        if (!p.replace && from !== to && (await fs.lstat(to).then(() => true, () => false))) {
          throw new Error(`Failed to rename ${from} to ${to}: ${to} already exists`);
        }
        return fs.rename(from, to);
      }
      case 'fs.remove': {
        const path = absolute(p.path);
        if (p.recursive) return fs.rm(path, { recursive: true });
        return (await fs.lstat(path)).isDirectory() ? fs.rmdir(path) : fs.unlink(path);
      }
      case 'fs.exists':
        return existsSync(absolute(p.path));
      case 'fs.stat': {
        const s = await fs.stat(absolute(p.path));
        return {
          size: s.size,
          birthtimeMs: s.birthtimeMs > 0 ? s.birthtimeMs : null,
          mtimeMs: s.mtimeMs > 0 ? s.mtimeMs : null,
          isDirectory: s.isDirectory(),
          isFile: s.isFile(),
        };
      }
      case 'fs.copyFile':
        return fs.copyFile(absolute(p.from), absolute(p.to));
      case 'fs.watch':
        return this.startWatch(absolute(p.path), Number(p.delayMs) || 0);
      case 'fs.unwatch':
        this.stopWatch(Number(p.watchId));
        return null;
      case 'dialog.open':
        this.dialogRequests.push(params as Params<'dialog.open'>);
        return this.dialogAnswer;
      case 'process.run':
        return this.run(params as Params<'process.run'>);
      case 'event.emit':
        this.emit(String(p.event), p.payload);
        return null;
      case 'secrets.set':
        this.secrets.set(String(p.name), String(p.value));
        return null;
      case 'secrets.get':
        return this.secrets.get(String(p.name)) ?? null;
      case 'secrets.delete':
        this.secrets.delete(String(p.name));
        return null;
      default:
        throw new Error(`Unknown host method: ${String(method)}`);
    }
  }

  private run(params: Params<'process.run'>): Promise<unknown> {
    this.processRequests.push(params);
    if (params.program !== 'git') {
      return Promise.reject(new Error(`Program not allowed: ${params.program}`));
    }
    return new Promise((resolve, reject) => {
      execFile(
        'git',
        params.args,
        {
          cwd: absolute(params.cwd),
          encoding: 'utf8',
          maxBuffer: MAX_OUTPUT_BYTES,
          shell: false,
          env: { ...process.env, ...this.processEnv },
        },
        (error, stdout, stderr) => {
          if (!error) return resolve({ code: 0, stdout, stderr });
          const code = (error as { code?: unknown }).code;
          if (typeof code === 'number') return resolve({ code, stdout, stderr });
          // Killed by a signal: it ran, but gave no exit code.
          if (error.killed || (error as { signal?: unknown }).signal) return resolve({ code: -1, stdout, stderr });
          reject(new Error(`Failed to run git: ${error.message}`));
        },
      );
    });
  }

  private startWatch(root: string, delayMs: number): number {
    if (!existsSync(root)) throw new Error(`No such directory: ${root}`);
    const id = this.nextWatchId++;
    const active: ActiveWatch = {
      watcher: watchFs(root, { recursive: true }, (kind, filename) => {
        if (!filename) return;
        const path = join(root, filename.toString());
        if (active.pending.get(path) !== 'rename') active.pending.set(path, kind === 'rename' ? 'rename' : 'change');
        if (active.timer) clearTimeout(active.timer);
        active.timer = setTimeout(() => this.flushWatch(id), delayMs);
      }),
      timer: null,
      pending: new Map(),
    };
    active.watcher.on('error', () => this.stopWatch(id));
    this.watches.set(id, active);
    return id;
  }

  /** Reports the quiet burst: one host event per kind, each with its paths. */
  private flushWatch(id: number): void {
    const active = this.watches.get(id);
    if (!active) return;
    active.timer = null;
    const byKind: Record<'create' | 'modify' | 'remove', string[]> = { create: [], modify: [], remove: [] };
    for (const [path, seen] of active.pending) {
      if (!existsSync(path)) byKind.remove.push(path);
      else byKind[seen === 'rename' ? 'create' : 'modify'].push(path);
    }
    active.pending.clear();
    for (const kind of ['create', 'modify', 'remove'] as const) {
      if (byKind[kind].length === 0) continue;
      const event: HostWatchEvent = { watchId: id, kind, paths: byKind[kind] };
      this.emit('fs-watch', event);
    }
  }

  private stopWatch(id: number): void {
    const active = this.watches.get(id);
    if (!active) return;
    if (active.timer) clearTimeout(active.timer);
    active.watcher.close();
    this.watches.delete(id);
  }
}

/** Reads a regular file only, as the host does: a pipe or a device named like a note is refused. */
async function readRegularFile(path: string): Promise<Buffer>;
async function readRegularFile(path: string, encoding: 'utf8'): Promise<string>;
async function readRegularFile(path: string, encoding?: 'utf8'): Promise<Buffer | string> {
  if (!(await fs.stat(path)).isFile()) throw new Error(`Failed to read ${path}: not a regular file`);
  return encoding ? fs.readFile(path, encoding) : fs.readFile(path);
}

/** The real host takes absolute paths only; a relative one would land in the test runner's folder. */
function absolute(path: unknown): string {
  if (typeof path !== 'string' || !isAbsolute(path)) throw new Error(`Path must be absolute: ${String(path)}`);
  return path;
}

/** Installs a `NodeHost` as the page's bridge object (jsdom tests). */
export function installNodeHost(options: NodeHostOptions = {}): NodeHost {
  uninstallNodeHost();
  const host = new NodeHost(options);
  window[HOST_OBJECT_NAME] = host;
  return host;
}

export function uninstallNodeHost(): void {
  const current = window[HOST_OBJECT_NAME];
  if (current instanceof NodeHost) current.dispose();
  delete window[HOST_OBJECT_NAME];
}
