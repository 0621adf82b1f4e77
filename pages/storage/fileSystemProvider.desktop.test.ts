// The provider on real folders through the desktop adapter, over a Node implementation of the
// host's bridge (real files, a real recursive watcher reporting 500 ms after a burst).
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNodeHost, uninstallNodeHost, type NodeHost } from '../../tests/support/nodeHost';
import {
  getFileSystemProvider,
  getStorageProvider,
  initializeStorage,
  isStorageInitialized,
  resetStorage,
  VaultNotConfiguredError,
} from './activeStorage';
import type { ExternalChange } from './externalChanges';
import { noteFile } from './testing/memoryVault';

let host: NodeHost;
let dir: string;

function seed(files: Record<string, string | Uint8Array>, root = dir): void {
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(root, path, '..'), { recursive: true });
    writeFileSync(join(root, path), content);
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

beforeEach(() => {
  host = installNodeHost();
  dir = mkdtempSync(join(tmpdir(), 'scrivlo-vault-'));
});

afterEach(() => {
  resetStorage();
  uninstallNodeHost();
  rmSync(dir, { recursive: true, force: true });
  vi.restoreAllMocks();
});

describe('storage entry points', () => {
  it('hold one open vault, and none after a reset', async () => {
    expect(isStorageInitialized()).toBe(false);
    expect(getFileSystemProvider()).toBeNull();
    expect(() => getStorageProvider()).toThrow(VaultNotConfiguredError);
    expect(() => getStorageProvider()).toThrow('No vault configured. Please select a vault directory.');
    expect(new VaultNotConfiguredError().name).toBe('VaultNotConfiguredError');

    seed({ 'a.md': noteFile('a', '# A') });
    const provider = await initializeStorage(dir);
    expect(getStorageProvider()).toBe(provider);
    expect(provider.vaultPath).toBe(dir);
    await provider.startWatching();
    expect(host.activeWatchCount).toBe(1);

    resetStorage();
    expect(isStorageInitialized()).toBe(false);
    expect(host.activeWatchCount).toBe(0);
    expect(readdirSync(join(dir, '.scrivlo')).sort()).toEqual(['trash', 'vault.json']);
  });

  it('keep the vault opened last active even when an earlier opening finishes later', async () => {
    const big = mkdtempSync(join(tmpdir(), 'scrivlo-big-'));
    try {
      seed(Object.fromEntries(Array.from({ length: 300 }, (_, i) => [`n${i}.md`, noteFile(`n${i}`, '# N')])), big);
      seed({ 'small.md': noteFile('small', '# Small') });
      const slow = initializeStorage(big);
      const fast = initializeStorage(dir);
      await Promise.all([slow, fast]);
      expect(getStorageProvider()).toBe(await fast);
    } finally {
      rmSync(big, { recursive: true, force: true });
    }
  });

  it('fail to open a folder that is gone, with a message, and open nothing', async () => {
    await expect(initializeStorage(join(dir, 'missing'))).rejects.toThrow(`Vault folder not found: ${join(dir, 'missing')}`);
    expect(isStorageInitialized()).toBe(false);
  });
});

describe('a vault on disk', () => {
  it('creates, renames, moves and trashes note files', async () => {
    const provider = await initializeStorage(dir);
    const note = await provider.createNote({ title: 'Ideas' });
    await provider.updateNote(note.id, { title: 'Ideas 2025', content: '<p>Body text</p>' });
    await provider.updateNote(note.id, { folderPath: 'projects' });
    expect(readFileSync(join(dir, 'projects/ideas-2025.md'), 'utf8')).toMatch(/\n---\n# Ideas 2025\n\nBody text\n$/);
    expect(readdirSync(dir).sort()).toEqual(['.scrivlo', 'projects']);
    await provider.deleteNote(note.id);
    expect(readdirSync(join(dir, '.scrivlo/trash')).sort()).toEqual(['.trash-meta.json', 'ideas-2025.md']);
  });

  it('skips binary and non-UTF-8 note files and leaves them as they were', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const binary = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0x0d, 0x0a]);
    const latin1 = Uint8Array.from([0x23, 0x20, 0x43, 0x61, 0x66, 0xe9, 0x0a]);
    seed({ 'image.md': binary, 'latin1.md': latin1, 'ok.md': noteFile('ok', '# Ok') });
    const provider = await initializeStorage(dir);
    expect(provider.getNotes().map((n) => n.id)).toEqual(['ok']);
    expect(warn).toHaveBeenCalledWith('Failed to index file: image.md', expect.any(Error));
    expect(warn).toHaveBeenCalledWith('Failed to index file: latin1.md', expect.objectContaining({ message: 'The file is not valid UTF-8 text' }));
    expect(new Uint8Array(readFileSync(join(dir, 'latin1.md')))).toEqual(latin1);
    expect(new Uint8Array(readFileSync(join(dir, 'image.md')))).toEqual(binary);
  });

  it('lists the whole tree in one host call, with the walking rules applied as before', async () => {
    seed({
      'top.md': noteFile('top', '# Top'),
      'a/b/deep.md': noteFile('deep', '# Deep'),
      '.hidden/dot.md': noteFile('dot', '# Dot'),
      'node_modules/pkg/readme.md': noteFile('pkg', '# Pkg'),
      '_templates/t.md': noteFile('t', '# T'),
    });
    const invoke = vi.spyOn(host, 'invoke');
    const provider = await initializeStorage(dir);
    expect(provider.getNotes().map((n) => n.id).sort()).toEqual(['deep', 'dot', 'top']);
    expect(await provider.getFolders().then((folders) => folders.map((f) => f.path).sort())).toEqual(['_templates', 'a', 'a/b']);
    const methods = invoke.mock.calls.map(([method]) => method);
    expect(methods.filter((m) => m === 'fs.readTree')).toHaveLength(2);
    expect(methods).not.toContain('fs.readDir');
  });

  it('opens a vault holding a symbolic link that loops', async () => {
    seed({ 'a/note.md': noteFile('n', '# Note') });
    symlinkSync(dir, join(dir, 'a/loop'));
    symlinkSync(join(dir, 'a/note.md'), join(dir, 'linked.md'));
    const provider = await initializeStorage(dir);
    expect(provider.getNotes().map((n) => n.id)).toEqual(['n']);
  });

  it('fails operations with the adapter message once the vault folder is removed, and never re-creates it', async () => {
    seed({ 'a.md': noteFile('a', '# A') });
    const provider = await initializeStorage(dir);
    rmSync(dir, { recursive: true, force: true });
    await expect(provider.updateNote('a', { isPinned: true })).rejects.toThrow(/ENOENT/);
    await expect(provider.createNote({ title: 'B' })).rejects.toThrow(/ENOENT/);
    await expect(provider.createNote({ title: 'B', folderPath: 'x' })).rejects.toThrow(`The vault folder no longer exists: ${dir}`);
    await expect(provider.getFolders()).rejects.toThrow(/ENOENT/);
    expect(() => readdirSync(dir)).toThrow();
  });
});

describe('outside changes seen by the real watcher', () => {
  async function watched() {
    seed({ 'a.md': noteFile('a', '# A'), 'b.md': noteFile('b', '# B'), 'c.md': noteFile('c', '# C') });
    const provider = await initializeStorage(dir);
    const changes: (ExternalChange & { at: number })[] = [];
    provider.onExternalChange((change) => changes.push({ ...change, at: Date.now() }));
    await provider.startWatching();
    return { provider, changes };
  }

  it('reports three edits made within half a second in one batch', async () => {
    const { changes } = await watched();
    for (const id of ['a', 'b', 'c']) {
      writeFileSync(join(dir, `${id}.md`), noteFile(id, `# ${id} edited`));
      await sleep(200);
    }
    await vi.waitFor(() => expect(changes).toHaveLength(3), { timeout: 5000, interval: 50 });
    expect(changes.map((c) => [c.type, c.noteId])).toEqual([
      ['note-modified', 'a'],
      ['note-modified', 'b'],
      ['note-modified', 'c'],
    ]);
    expect(changes[2].at - changes[0].at).toBeLessThan(400);
  });

  it('never reports the provider\'s own writes, but an outside edit right after them', async () => {
    const { provider, changes } = await watched();
    const note = await provider.createNote({ title: 'Fresh' });
    await provider.updateNote('a', { title: 'A', content: '<p>autosave</p>' });
    await provider.updateNote('b', { title: 'B renamed' });
    await provider.updateNote(note.id, { folderPath: 'moved' });
    await provider.renameFolder('moved', 'kept');
    await provider.deleteNote('c');
    await sleep(2000);
    expect(changes).toEqual([]);

    writeFileSync(join(dir, 'a.md'), noteFile('a', '# Changed outside'));
    await vi.waitFor(() => expect(changes.map((c) => [c.type, c.noteId])).toEqual([['note-modified', 'a']]), { timeout: 5000, interval: 50 });
  });
});
