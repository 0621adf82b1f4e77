import { afterEach, describe, expect, it } from 'vitest';
import { closeTestVault, noteText, openTestVault } from '../notes/testVault';
import { useNoteStore } from '../notes/noteStore';
import { useTemplatesStore } from './templatesStore';

const MEETING = 'aaaaaaaa-1111-4222-8333-444455556666';
const OTHER = 'bbbbbbbb-1111-4222-8333-444455556666';
const JAPANESE = 'cccccccc-1111-4222-8333-444455556666';
const SECOND_JAPANESE = 'dddddddd-1111-4222-8333-444455556666';

afterEach(() => {
  closeTestVault();
  useTemplatesStore.setState({ templates: [], isLoading: false });
});

const store = () => useTemplatesStore.getState();

describe('templates', () => {
  it('saves a note as "_templates/<slug>.md" with its tags, out of the note list, and creates notes from it unchanged', async () => {
    const vault = await openTestVault({
      'work/meeting.md': noteText(MEETING, '# Meeting Notes\n\nDate: {{date}}\n\n- [ ] agenda\n', { extra: 'tags:\n  - work\n' }),
    }, ['work']);
    await store().saveAsTemplate(MEETING);
    const file = await vault.read('_templates/meeting-notes.md');
    expect(file).toContain('# Meeting Notes');
    expect(file).toContain('Date: {{date}}');
    expect(file).toMatch(/tags:\n\s+- work/);
    expect(file).not.toContain(MEETING);
    expect(store().templates.map((t) => [t.id, t.title])).toEqual([['meeting-notes.md', 'Meeting Notes']]);
    expect(store().templates[0].preview).toContain('Date: {{date}}');

    const id = await store().createNoteFromTemplate('meeting-notes.md', 'work');
    const notes = useNoteStore.getState();
    expect(notes.activeNoteId).toBe(id);
    expect(notes.activeNote).toMatchObject({ title: 'Meeting Notes', folderPath: 'work', tags: ['work'] });
    expect(notes.activeNote?.content).toContain('Date: {{date}}');
    // Templates are not notes: only the original and the new note are listed.
    expect(notes.notes.map((n) => n.title)).toEqual(['Meeting Notes', 'Meeting Notes']);
  });

  it('replaces a template of the same title but never one of another title that slugs alike', async () => {
    const vault = await openTestVault({
      'a.md': noteText(MEETING, '# Meeting Notes\n\nfirst\n'),
      'b.md': noteText(OTHER, '# Meeting Notes\n\nsecond\n'),
      'c.md': noteText(JAPANESE, '# 会議メモ\n\none\n'),
      'd.md': noteText(SECOND_JAPANESE, '# 日記\n\ntwo\n'),
    });
    await store().saveAsTemplate(MEETING);
    await store().saveAsTemplate(OTHER);
    expect(await vault.read('_templates/meeting-notes.md')).toContain('second');
    await store().saveAsTemplate(JAPANESE);
    await store().saveAsTemplate(SECOND_JAPANESE);
    expect(await vault.read('_templates/untitled.md')).toContain('会議メモ');
    expect(await vault.read('_templates/untitled-2.md')).toContain('日記');
    expect(store().templates).toHaveLength(3);
  });

  it('deletes only plain template files and lists nothing without the folder', async () => {
    const vault = await openTestVault({ 'a.md': noteText(MEETING, '# Plan\n\nx\n') });
    await store().loadTemplates();
    expect(store().templates).toEqual([]);
    await store().saveAsTemplate(MEETING);
    await store().deleteTemplate('../a.md');
    expect(await vault.read('a.md')).toContain('# Plan');
    await store().deleteTemplate('plan.md');
    expect(store().templates).toEqual([]);
    await expect(vault.read('_templates/plan.md')).rejects.toThrow();
  });

  it('leaves no empty note behind when filling the new note fails', async () => {
    const vault = await openTestVault({ 'a.md': noteText(MEETING, '# Plan\n\nbody\n') });
    await store().saveAsTemplate(MEETING);
    const update = useNoteStore.getState().updateNote;
    useNoteStore.setState({ updateNote: async () => Promise.reject(new Error('disk full')) });
    try {
      await expect(store().createNoteFromTemplate('plan.md', null)).rejects.toThrow('disk full');
    } finally {
      useNoteStore.setState({ updateNote: update });
    }
    expect(useNoteStore.getState().notes.map((n) => n.id)).toEqual([MEETING]);
    expect(vault.noteFiles().filter((path) => !path.startsWith('_templates/'))).toEqual(['a.md']);
  });
});
