import { describe, expect, it } from 'vitest';
import { countChangedNotes, generatedWhen, noteCount, notesDirectlyIn, summaryRecord, summaryUserMessage } from './folderSummary';

const T1 = '2025-01-01T10:00:00.000Z';
const T2 = '2025-01-02T10:00:00.000Z';

describe('changed notes since a summary', () => {
  const snapshots = { a: T1, b: T1 };
  it.each([
    ['nothing changed', [{ id: 'a', updatedAt: T1 }, { id: 'b', updatedAt: T1 }], 0],
    ['one edited', [{ id: 'a', updatedAt: T2 }, { id: 'b', updatedAt: T1 }], 1],
    ['one added', [{ id: 'a', updatedAt: T1 }, { id: 'b', updatedAt: T1 }, { id: 'c', updatedAt: T1 }], 1],
    ['one moved away', [{ id: 'a', updatedAt: T1 }], 1],
    ['edited, added and removed', [{ id: 'a', updatedAt: T2 }, { id: 'c', updatedAt: T2 }], 3],
    ['folder now empty', [], 2],
  ])('%s', (_name, current, expected) => {
    expect(countChangedNotes({ noteSnapshots: snapshots }, current)).toBe(expected);
  });

  it('snapshots notes left out of the 20 sent, so they count only when they change', () => {
    const folder = Array.from({ length: 25 }, (_, i) => ({ id: `n${i}`, updatedAt: T1 }));
    const sent = folder.slice(0, 20).map((n) => ({ ...n, title: n.id, plaintext: '' }));
    const record = summaryRecord('S', sent, folder, new Date(T2));
    expect(countChangedNotes(record, folder)).toBe(0);
    expect(countChangedNotes(record, folder.map((n, i) => (i === 24 ? { ...n, updatedAt: T2 } : n)))).toBe(1);
    expect(record.generatedAt).toBe(T2);
  });
});

describe('the user message', () => {
  it('names the count in the singular for one note', () => {
    expect(summaryUserMessage('Work', [{ id: 'a', updatedAt: T1, title: 'Plan', plaintext: 'Ship it.' }])).toBe(
      'Summarize the following 1 note from the "Work" folder:\n\n## Note 1: Plan\nShip it.',
    );
  });

  it('separates notes with a rule between blank lines', () => {
    const notes = [
      { id: 'a', updatedAt: T1, title: 'A', plaintext: 'one' },
      { id: 'b', updatedAt: T1, title: 'B', plaintext: 'two' },
    ];
    expect(summaryUserMessage('W', notes)).toBe('Summarize the following 2 notes from the "W" folder:\n\n## Note 1: A\none\n\n---\n\n## Note 2: B\ntwo');
  });

  it('counts a folder whose notes all lie in subfolders as empty', () => {
    const notes = [{ folderPath: 'Work/2024' }, { folderPath: 'Work/2025' }, { folderPath: 'Workshop' }, { folderPath: null }];
    expect(notesDirectlyIn(notes, 'Work')).toEqual([]);
    expect(notesDirectlyIn(notes, 'Work/2024')).toHaveLength(1);
  });

  it.each([
    [0, '0 notes'],
    [1, '1 note'],
    [2, '2 notes'],
  ])('%i -> %s', (n, text) => expect(noteCount(n)).toBe(text));
});

describe('how old a summary reads', () => {
  const now = new Date('2025-03-10T12:00:00.000Z');
  it.each([
    ['2025-03-10T11:59:30.000Z', 'just now'],
    ['2025-03-10T11:15:00.000Z', '45m ago'],
    ['2025-03-10T02:00:00.000Z', '10h ago'],
    ['2025-03-04T12:00:01.000Z', '5d ago'],
  ])('%s -> %s', (at, text) => expect(generatedWhen(at, now)).toBe(text));

  it('shows the date from seven days on', () => {
    expect(generatedWhen('2025-03-01T12:00:00.000Z', now)).toBe(new Date('2025-03-01T12:00:00.000Z').toLocaleDateString());
  });
});
