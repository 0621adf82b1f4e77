import { mkdtempSync, rmSync, writeFileSync, unlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNodeHost, uninstallNodeHost, type NodeHost } from '../../tests/support/nodeHost';
import { DesktopFsAdapter } from './desktopFsAdapter';
import type { FsEvent } from './fsAdapter';
import { FS_CONTRACT } from './testing/fsAdapterContract';
import { installFakeBridge, removeBridge } from './testing/fakeBridge';

describe('DesktopFsAdapter over real folders', () => {
  let host: NodeHost;
  let dir: string;
  const fs = new DesktopFsAdapter();

  beforeEach(() => {
    host = installNodeHost();
    dir = mkdtempSync(join(tmpdir(), 'scrivlo-desktop-fs-'));
  });
  afterEach(() => {
    uninstallNodeHost();
    rmSync(dir, { recursive: true, force: true });
  });

  it.each(FS_CONTRACT)('$name', async ({ run, expected }) => {
    expect(await run(fs, dir)).toEqual(expected);
  });

  it("passes the host's error on unchanged", async () => {
    const path = join(dir, 'missing.md');
    const hostMessage = await host.invoke('fs.readTextFile', { path }).catch((e: Error) => e.message);
    await expect(fs.readFile(path)).rejects.toThrow(hostMessage);
  });

  it('reads many files in one host call per thousand, each with its own outcome', async () => {
    writeFileSync(join(dir, 'a.md'), '# A\n\nCafé');
    const gone = join(dir, 'gone.md');
    const hostMessage = await host.invoke('fs.readTextFile', { path: gone }).catch((e: Error) => e.message);
    const invoke = vi.spyOn(host, 'invoke');
    const paths = [join(dir, 'a.md'), gone, ...Array.from({ length: 1200 }, () => join(dir, 'a.md'))];
    const read = await fs.readFiles(paths);
    expect(read).toHaveLength(1202);
    expect(read[0]).toBe('# A\n\nCafé');
    expect(read[1]).toEqual(new Error(hostMessage));
    expect(read[1201]).toBe('# A\n\nCafé');
    expect(invoke.mock.calls.map(([method, params]) => [method, (params as { paths: string[] }).paths.length])).toEqual([
      ['fs.readTextFiles', 1000],
      ['fs.readTextFiles', 202],
    ]);
    expect(await fs.readFiles([])).toEqual([]);
  });

  it('picks a folder through the open dialog, null when cancelled', async () => {
    expect(await fs.showDirectoryPicker()).toBeNull();
    host.dialogAnswer = dir;
    expect(await fs.showDirectoryPicker()).toBe(dir);
    expect(host.dialogRequests).toEqual([
      { directory: true, multiple: false, title: 'Choose vault location' },
      { directory: true, multiple: false, title: 'Choose vault location' },
    ]);
  });

  it('reports created, changed and removed files from the recursive watcher', async () => {
    const events: FsEvent[] = [];
    const stop = await fs.watch(dir, (event) => events.push(event));
    const file = join(dir, 'note.md');
    writeFileSync(file, 'one');
    await vi.waitFor(() => expect(events).toContainEqual({ type: 'create', path: file }), { timeout: 3000 });
    writeFileSync(file, 'two');
    await vi.waitFor(() => expect(events).toContainEqual({ type: 'modify', path: file }), { timeout: 3000 });
    unlinkSync(file);
    await vi.waitFor(() => expect(events).toContainEqual({ type: 'delete', path: file }), { timeout: 3000 });
    stop();
    await vi.waitFor(() => expect(host.activeWatchCount).toBe(0));
  });
});

describe('DesktopFsAdapter host replies', () => {
  afterEach(removeBridge);

  it.each([
    ['birth time', { birthtimeMs: 1000, mtimeMs: 2000 }, 1000, 2000],
    ['modified time when there is no birth time', { birthtimeMs: null, mtimeMs: 2000 }, 2000, 2000],
  ])('stat takes createdAt from the %s', async (_label, times, created, modified) => {
    installFakeBridge(() => ({ size: 3, isDirectory: false, isFile: true, ...times }));
    const status = await new DesktopFsAdapter().stat('/v/a.md');
    expect(status).toEqual({ size: 3, isDirectory: false, createdAt: new Date(created), modifiedAt: new Date(modified) });
  });

  it('stat falls back to the current time when the host gives no times', async () => {
    installFakeBridge(() => ({ size: 0, isDirectory: true, isFile: false, birthtimeMs: null, mtimeMs: null }));
    const before = Date.now();
    const status = await new DesktopFsAdapter().stat('/v');
    expect(status.createdAt.getTime()).toBeGreaterThanOrEqual(before);
    expect(status.modifiedAt.getTime()).toBeLessThanOrEqual(Date.now());
  });

  it('maps watch events of its own watcher, one per path, dropping other kinds', async () => {
    const bridge = installFakeBridge((method) => {
      if (method === 'fs.watch') {
        // An event that arrives before the watcher's id is known is still delivered.
        bridge.emit('fs-watch', { watchId: 7, kind: 'create', paths: ['/v/early.md'] });
        return 7;
      }
      return null;
    });
    const events: FsEvent[] = [];
    const stop = await new DesktopFsAdapter().watch('/v', (event) => events.push(event));
    expect(bridge.invoke).toHaveBeenCalledWith('fs.watch', { path: '/v', recursive: true, delayMs: 500 });

    bridge.emit('fs-watch', { watchId: 7, kind: 'create', paths: ['/v/a.md', '/v/b.md'] });
    bridge.emit('fs-watch', { watchId: 8, kind: 'modify', paths: ['/other/c.md'] });
    bridge.emit('fs-watch', { watchId: 7, kind: 'modify', paths: ['/v/a.md'] });
    bridge.emit('fs-watch', { watchId: 7, kind: 'remove', paths: ['/v/b.md'] });
    bridge.emit('fs-watch', { watchId: 7, kind: 'other', paths: ['/v/d.md'] });
    expect(events).toEqual([
      { type: 'create', path: '/v/early.md' },
      { type: 'create', path: '/v/a.md' },
      { type: 'create', path: '/v/b.md' },
      { type: 'modify', path: '/v/a.md' },
      { type: 'delete', path: '/v/b.md' },
    ]);

    stop();
    stop();
    bridge.emit('fs-watch', { watchId: 7, kind: 'create', paths: ['/v/late.md'] });
    expect(events).toHaveLength(5);
    expect(bridge.listenerCount('fs-watch')).toBe(0);
    expect(bridge.invoke.mock.calls.filter(([m]) => m === 'fs.unwatch')).toEqual([['fs.unwatch', { watchId: 7 }]]);
  });

  it('gives null when the host cannot open the folder dialog', async () => {
    installFakeBridge(() => {
      throw new Error('No display');
    });
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await new DesktopFsAdapter().showDirectoryPicker()).toBeNull();
    expect(consoleError).toHaveBeenCalledWith('Failed to open folder picker:', expect.any(Error));
    consoleError.mockRestore();
  });

  it('fails to watch with the host error and leaves no listener behind', async () => {
    const bridge = installFakeBridge(() => {
      throw new Error('Permission denied: fs.watch');
    });
    await expect(new DesktopFsAdapter().watch('/v', () => undefined)).rejects.toThrow('Permission denied: fs.watch');
    expect(bridge.listenerCount('fs-watch')).toBe(0);
  });
});
