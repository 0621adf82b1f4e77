import { describe, expect, it } from 'vitest';
import type { ExternalChange } from '../../storage/fileSystemProvider';
import { reactToExternalChange, type OpenNoteAtEvent } from './externalChangeReaction';

const change = (type: ExternalChange['type'], noteId: string, filePath = `${noteId}.md`): ExternalChange => ({ type, noteId, filePath });
const open = (id: string | null, filePath: string | null = id && `${id}.md`, stillIndexed = true): OpenNoteAtEvent => ({ id, filePath, stillIndexed });

describe('reactions to outside changes', () => {
  it.each([
    ['a new note', change('note-created', 'b'), open('a'), 'info: New note detected', null],
    ['an edit of the open note', change('note-modified', 'a'), open('a'), 'info: Current note modified externally. Reopen to see changes.', 'a'],
    ['an edit of another note', change('note-modified', 'b'), open('a'), null, null],
    ['an edit with no note open', change('note-modified', 'b'), open(null), null, null],
    ['deletion of the open note', change('note-deleted', 'a'), open('a'), 'error: Current note was deleted externally', null],
    ['deletion of another note', change('note-deleted', 'b'), open('a'), null, null],
  ])('%s reloads the list, toasts %s and reloads %s', (_name, event, openNote, toast, reload) => {
    const reaction = reactToExternalChange(event, openNote);
    expect(reaction.reloadList).toBe(true);
    expect(reaction.toast && `${reaction.toast.type}: ${reaction.toast.message}`).toBe(toast);
    expect(reaction.reloadOpenNote).toBe(reload);
  });

  it('follows the open note when an outside edit gave its file a new id', () => {
    const reaction = reactToExternalChange(change('note-modified', 'new-id', 'Work/plain.md'), open('old-id', 'Work/plain.md', false));
    expect(reaction.reloadOpenNote).toBe('new-id');
    expect(reaction.toast?.message).toBe('Current note modified externally. Reopen to see changes.');
  });

  it('does not take another file for the open note while the open note is still indexed', () => {
    const reaction = reactToExternalChange(change('note-modified', 'new-id', 'Work/plain.md'), open('old-id', 'Work/plain.md', true));
    expect(reaction.reloadOpenNote).toBeNull();
    expect(reaction.toast).toBeNull();
  });
});
