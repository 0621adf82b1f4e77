import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ExternalChange } from './externalChanges';
import { noteFile, openMemoryVault, ROOT } from './testing/memoryVault';

afterEach(() => {
  vi.useRealTimers();
});

describe('changes lost by the watcher', () => {
  it('are found by a rescan: new, changed and vanished notes, and nothing else', async () => {
    const vault = await openMemoryVault({
      'kept.md': noteFile('kept', '# Kept'),
      'edited.md': noteFile('edited', '# Edited'),
      'gone.md': noteFile('gone', '# Gone'),
    });
    // The notes were written a minute before the watch began: a rescan must not take the
    // untouched one for a fresh edit.
    vi.useFakeTimers({ now: Date.now() + 60_000, toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    const changes: ExternalChange[] = [];
    vault.provider.onExternalChange((change) => changes.push(change));
    await vault.provider.startWatching();

    vault.fs.loseEvents();
    await vault.fs.writeFile(`${ROOT}/edited.md`, noteFile('edited', '# Edited outside'));
    await vault.fs.writeFile(`${ROOT}/new.md`, noteFile('new', '# New'));
    await vault.fs.deleteFile(`${ROOT}/gone.md`);
    vault.fs.overflow();
    await vi.advanceTimersByTimeAsync(1000);

    expect(changes.map((c) => [c.type, c.filePath]).sort()).toEqual([
      ['note-created', 'new.md'],
      ['note-deleted', 'gone.md'],
      ['note-modified', 'edited.md'],
    ]);
    expect(vault.provider.getNotes().map((n) => n.title).sort()).toEqual(['Edited outside', 'Kept', 'New']);
  });
});
