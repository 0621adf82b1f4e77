import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryFsAdapter } from '../../../tests/support/memoryFsAdapter';
import { openVault, resetStorage } from '../../storage/activeStorage';
import { readParkedEdits, setParkingVault } from '../../storage/vaults/parkedEdits';
import { clearUnsavedEdit, stashUnsavedEdit } from './unsavedEdits';

const at = (iso: string) => new Date(iso);

beforeEach(() => localStorage.clear());
afterEach(() => {
  resetStorage();
  setParkingVault(null);
});

describe('parking the edit still waiting at page close', () => {
  it('records the open vault and the note file with the id, so the edit outlives a new id', async () => {
    const fs = new MemoryFsAdapter();
    fs.seed({ '/vault/Work/plan.md': '# Plan\n\nDraft.\n' });
    const provider = await openVault(fs, '/vault');
    setParkingVault('v1');
    const id = provider.getNotes()[0].id;
    stashUnsavedEdit(id, { title: 'Plan', content: '<p>Draft, longer.</p>' }, localStorage, at('2025-01-10T12:00:01.000Z'));
    expect(readParkedEdits(localStorage)).toEqual([
      { vaultId: 'v1', path: 'Work/plan.md', noteId: id, values: { title: 'Plan', content: '<p>Draft, longer.</p>' }, parkedAt: '2025-01-10T12:00:01.000Z' },
    ]);
  });

  it('keeps one edit per note, and a newer edit when an older save ends', () => {
    stashUnsavedEdit('a', { content: 'first' }, localStorage, at('2025-01-10T12:00:01.000Z'));
    stashUnsavedEdit('a', { content: 'newer' }, localStorage, at('2025-01-10T12:00:05.000Z'));
    stashUnsavedEdit('b', { content: 'other note' }, localStorage, at('2025-01-10T12:00:05.000Z'));
    clearUnsavedEdit('a', localStorage, at('2025-01-10T12:00:01.000Z'));
    expect(readParkedEdits(localStorage).map((edit) => edit.values.content)).toEqual(['newer', 'other note']);
    clearUnsavedEdit('a', localStorage, at('2025-01-10T12:00:05.000Z'));
    expect(readParkedEdits(localStorage).map((edit) => edit.noteId)).toEqual(['b']);
  });

  it('survives a damaged record', () => {
    localStorage.setItem('scrivlo-unsaved-edits', '{not json');
    expect(readParkedEdits(localStorage)).toEqual([]);
    stashUnsavedEdit('a', { content: 'x' });
    expect(readParkedEdits(localStorage).map((edit) => edit.noteId)).toEqual(['a']);
  });
});
