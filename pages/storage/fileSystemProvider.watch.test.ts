import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ExternalChange } from './externalChanges';
import { noteFile, openMemoryVault, ROOT, type MemoryVault } from './testing/memoryVault';

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Opens a vault and starts watching it under fake timers; `changes` collects what is reported. */
async function watchedVault(files: Record<string, string>, watchDelayMs = 0): Promise<MemoryVault & { changes: ExternalChange[] }> {
  const vault = await openMemoryVault(files, { watchDelayMs });
  vi.useFakeTimers();
  const changes: ExternalChange[] = [];
  vault.provider.onExternalChange((change) => changes.push(change));
  await vault.provider.startWatching();
  return { ...vault, changes };
}

const three = { 'a.md': noteFile('a', '# A'), 'b.md': noteFile('b', '# B'), 'c.md': noteFile('c', '# C') };

describe('outside changes', () => {
  it('handles three edits within half a second as one batch, 500 ms after the last', async () => {
    const { fs, provider, changes } = await watchedVault(three);
    await fs.writeFile(`${ROOT}/a.md`, noteFile('a', '# A edited'));
    await vi.advanceTimersByTimeAsync(200);
    await fs.writeFile(`${ROOT}/b.md`, noteFile('b', '# B edited'));
    await vi.advanceTimersByTimeAsync(200);
    await fs.writeFile(`${ROOT}/c.md`, noteFile('c', '# C edited'));
    await vi.advanceTimersByTimeAsync(450);
    expect(changes).toEqual([]);
    await vi.advanceTimersByTimeAsync(100);
    expect(changes).toEqual(['a', 'b', 'c'].map((id) => ({ type: 'note-modified', noteId: id, filePath: `${id}.md` })));
    expect(provider.getNotes().map((n) => n.title).sort()).toEqual(['A edited', 'B edited', 'C edited']);
  });

  it('reports created and deleted files, and only the last event of a path in a batch', async () => {
    const { fs, provider, changes } = await watchedVault(three);
    await fs.writeFile(`${ROOT}/new.md`, noteFile('new', '# New'));
    await fs.writeFile(`${ROOT}/brief.md`, noteFile('brief', '# Brief'));
    await fs.deleteFile(`${ROOT}/brief.md`);
    await fs.deleteFile(`${ROOT}/b.md`);
    await vi.advanceTimersByTimeAsync(600);
    expect(changes).toEqual([
      { type: 'note-created', noteId: 'new', filePath: 'new.md' },
      { type: 'note-deleted', noteId: 'b', filePath: 'b.md' },
    ]);
    expect(provider.getNotes().map((n) => n.id).sort()).toEqual(['a', 'c', 'new']);
  });

  it('reports a file without front matter under a new id at every outside edit', async () => {
    const { fs, provider, changes } = await watchedVault({});
    await fs.writeFile(`${ROOT}/plain.md`, 'First words');
    await vi.advanceTimersByTimeAsync(600);
    await fs.writeFile(`${ROOT}/plain.md`, 'Second words');
    await vi.advanceTimersByTimeAsync(600);
    expect(changes.map((c) => c.type)).toEqual(['note-created', 'note-modified']);
    expect(changes[1].noteId).not.toBe(changes[0].noteId);
    expect(provider.getNotes().map((n) => [n.id, n.preview])).toEqual([[changes[1].noteId, 'Second words']]);
  });

  it('ignores files inside .scrivlo, dot folders, and files that are not notes', async () => {
    const { fs, changes } = await watchedVault({});
    fs.seedFolder(`${ROOT}/.hidden`);
    await fs.writeFile(`${ROOT}/.scrivlo/stray.md`, '# X');
    await fs.writeFile(`${ROOT}/.hidden/secret.md`, '# X');
    await fs.writeFile(`${ROOT}/notes.txt`, '# X');
    await vi.advanceTimersByTimeAsync(600);
    expect(changes).toEqual([]);
  });

  it('keeps calling the other listeners when one fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { fs, provider, changes } = await watchedVault(three);
    provider.onExternalChange(() => {
      throw new Error('broken listener');
    });
    provider.onExternalChange(async () => {
      throw new Error('broken async listener');
    });
    const later: ExternalChange[] = [];
    const remove = provider.onExternalChange((change) => later.push(change));
    await fs.writeFile(`${ROOT}/a.md`, noteFile('a', '# A2'));
    await vi.advanceTimersByTimeAsync(600);
    expect(changes).toHaveLength(1);
    expect(later).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith('External change listener error:', expect.objectContaining({ message: 'broken listener' }));
    expect(warn).toHaveBeenCalledWith('External change listener error:', expect.objectContaining({ message: 'broken async listener' }));
    remove();
    await fs.writeFile(`${ROOT}/a.md`, noteFile('a', '# A3'));
    await vi.advanceTimersByTimeAsync(600);
    expect(later).toHaveLength(1);
    expect(changes).toHaveLength(2);
  });

  it('stops reporting when watching stops', async () => {
    const { fs, provider, changes } = await watchedVault(three);
    const stop = await provider.startWatching();
    expect(fs.watchCount).toBe(1);
    await fs.writeFile(`${ROOT}/a.md`, noteFile('a', '# A2'));
    stop();
    await vi.advanceTimersByTimeAsync(600);
    expect(changes).toEqual([]);
    expect(fs.watchCount).toBe(0);
  });
});

describe("the provider's own changes", () => {
  // The adapter reports long after each operation has returned, like a browser poll.
  it.each([0, 600, 5000])('are never reported (adapter reporting delay %i ms)', async (delay) => {
    const { fs, provider, changes } = await watchedVault({ ...three, 'work/d.md': noteFile('d', '# D') }, delay);
    const created = await provider.createNote({ title: 'Fresh', folderPath: 'work' });
    await provider.updateNote('a', { content: '<p>autosaved text</p>', title: 'A' });
    await provider.updateNote('b', { title: 'B renamed' });
    await provider.updateNote('c', { folderPath: 'work' });
    await provider.deleteNote(created.id);
    await provider.renameFolder('work', 'archive');
    const [item] = await provider.getTrashItems();
    await provider.restoreFromTrash(item);
    await provider.deleteFolder('archive');
    await vi.advanceTimersByTimeAsync(delay + 1000);
    expect(changes).toEqual([]);

    // An outside edit of a file the provider just wrote is reported.
    await fs.writeFile(`${ROOT}/a.md`, noteFile('a', '# Edited outside'));
    await vi.advanceTimersByTimeAsync(delay + 1000);
    expect(changes).toEqual([{ type: 'note-modified', noteId: 'a', filePath: 'a.md' }]);
  });
});
