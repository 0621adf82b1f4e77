import { describe, expect, it } from 'vitest';
import { CrossedEditGuard, type FileStamp, type NoteFileAccess } from './crossedEdits';

const file = (body: string, pinned = false) => `---\nid: a\n${pinned ? 'pinned: true\n' : ''}---\n${body}`;

/** One note file in memory whose stat the test controls, counting whole reads. */
function fakeFile(text: string, withStamps = true) {
  const state = { text, stamp: { size: text.length, modifiedAt: 1 } as FileStamp, reads: 0, copies: [] as string[] };
  const access: NoteFileAccess = {
    filePath: () => 'Note.md',
    readText: async () => {
      state.reads += 1;
      return state.text;
    },
    stamp: withStamps ? async () => ({ ...state.stamp }) : undefined,
    writeCopy: async (_path, copied) => {
      state.copies.push(copied);
      return 'Note (conflict).md';
    },
  };
  const outside = (next: string, stamp: FileStamp) => {
    state.text = next;
    state.stamp = stamp;
  };
  const guard = new CrossedEditGuard(access, () => undefined);
  const save = (body: string) =>
    guard.save('a', async () => {
      state.text = file(body);
      state.stamp = { size: state.text.length, modifiedAt: state.stamp.modifiedAt + 1 };
    });
  return { state, guard, outside, save };
}

describe('CrossedEditGuard', () => {
  it('skips reading the file before a save when its stat is as last seen', async () => {
    const { state, guard, save } = fakeFile(file('one'));
    await guard.remember('a');
    state.reads = 0;
    await save('two');
    await save('three');
    // Only the read that notes what was written, once per save.
    expect(state.reads).toBe(2);
    expect(state.copies).toEqual([]);
  });

  it.each([
    ['another body, same size, a new time', file('ONE'), { modifiedAt: 50 }, 1],
    ['another body, same time, another size', file('one, longer'), { modifiedAt: 1 }, 1],
    ['only the front matter, by the app itself', file('one', true), { modifiedAt: 50 }, 0],
  ])('reads and compares when the stat changed: %s', async (_, text, { modifiedAt }, copies) => {
    const { state, guard, outside, save } = fakeFile(file('one'));
    await guard.remember('a');
    outside(text, { size: text.length, modifiedAt });
    await save('typed');
    expect(state.copies).toEqual(copies ? [text] : []);
  });

  it('reads every time where the files give no stat', async () => {
    const { state, guard, outside, save } = fakeFile(file('one'), false);
    await guard.remember('a');
    // An outside write the same size with the same time would pass a stat check.
    outside(file('ONE'), { size: file('ONE').length, modifiedAt: 1 });
    await save('typed');
    expect(state.copies).toEqual([file('ONE')]);
  });
});
