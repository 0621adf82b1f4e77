import { describe, expect, it } from 'vitest';
import { ConflictMarkerError, hasConflictMarkers, parseConflictSections, rebuildResolved, type ConflictResolution, type ConflictSection } from './conflictText';

const TWO_CONFLICTS = [
  'intro',
  '<<<<<<< HEAD',
  'mine 1',
  '=======',
  'theirs 1',
  '>>>>>>> origin/main',
  'middle',
  '<<<<<<<',
  '=======',
  'theirs 2a',
  'theirs 2b',
  '>>>>>>>',
  'end',
  '',
].join('\n');

function resolveAll(sections: ConflictSection[], resolution: ConflictResolution, manualContent?: string) {
  return sections.map((s) => ({ ...s, resolved: true, resolution, manualContent }));
}

describe('parseConflictSections', () => {
  it('reads each conflict with its labels, defaulting empty labels', () => {
    const sections = parseConflictSections(TWO_CONFLICTS);
    expect(sections.map(({ id, ours, theirs, oursLabel, theirsLabel }) => ({ id, ours, theirs, oursLabel, theirsLabel }))).toEqual([
      { id: 'conflict-0', ours: 'mine 1', theirs: 'theirs 1', oursLabel: 'HEAD', theirsLabel: 'origin/main' },
      { id: 'conflict-1', ours: '', theirs: 'theirs 2a\ntheirs 2b', oursLabel: 'HEAD', theirsLabel: 'incoming' },
    ]);
    expect(sections[1].oursLines).toEqual([]);
  });

  it('leaves the diff3 base out of both sides', () => {
    const text = '<<<<<<< HEAD\nmine\n||||||| merged common ancestors\nbase\n=======\ntheirs\n>>>>>>> b\n';
    expect(parseConflictSections(text).map((s) => [s.ours, s.theirs])).toEqual([['mine', 'theirs']]);
    expect(rebuildResolved(text, resolveAll(parseConflictSections(text), 'both'))).toBe('mine\ntheirs\n');
  });

  it('finds markers in CRLF files and keeps their line endings', () => {
    const text = 'a\r\n<<<<<<< HEAD\r\nmine\r\n=======\r\ntheirs\r\n>>>>>>> b\r\nz\r\n';
    const sections = parseConflictSections(text);
    expect(sections.map((s) => [s.ours, s.theirs, s.theirsLabel])).toEqual([['mine', 'theirs', 'b']]);
    expect(rebuildResolved(text, resolveAll(sections, 'both'))).toBe('a\r\nmine\r\ntheirs\r\nz\r\n');
    expect(rebuildResolved(text, resolveAll(sections, 'manual', 'one\ntwo'))).toBe('a\r\none\r\ntwo\r\nz\r\n');
  });

  it.each([
    ['a conflict without end', 'a\n<<<<<<< HEAD\nmine\n=======\ntheirs\n'],
    ['a conflict without separator', '<<<<<<< HEAD\nmine\n>>>>>>> b\n'],
    ['a start inside a conflict', '<<<<<<< HEAD\nmine\n<<<<<<< HEAD\nx\n=======\ny\n>>>>>>> b\n'],
  ])('refuses %s', (_name, text) => {
    expect(() => parseConflictSections(text)).toThrow(ConflictMarkerError);
    expect(() => rebuildResolved(text, [])).toThrow(ConflictMarkerError);
    expect(hasConflictMarkers(text)).toBe(true);
  });

  it('takes stray separators and end markers outside a conflict as text', () => {
    const text = 'Title\n=======\n>>>>>>> not a marker\n';
    expect(parseConflictSections(text)).toEqual([]);
    expect(hasConflictMarkers(text)).toBe(false);
  });
});

describe('rebuildResolved', () => {
  const sections = parseConflictSections(TWO_CONFLICTS);
  it.each<[ConflictResolution, string | undefined, string]>([
    ['ours', undefined, 'intro\nmine 1\nmiddle\nend\n'],
    ['theirs', undefined, 'intro\ntheirs 1\nmiddle\ntheirs 2a\ntheirs 2b\nend\n'],
    ['both', undefined, 'intro\nmine 1\ntheirs 1\nmiddle\ntheirs 2a\ntheirs 2b\nend\n'],
    ['manual', 'hand\nmade', 'intro\nhand\nmade\nmiddle\nhand\nmade\nend\n'],
    // A manual text cleared to nothing is an empty resolution, not the ours text.
    ['manual', '', 'intro\nmiddle\nend\n'],
  ])('%s (%j) writes no markers and keeps the lines around', (resolution, manual, expected) => {
    expect(rebuildResolved(TWO_CONFLICTS, resolveAll(sections, resolution, manual))).toBe(expected);
  });

  it('refuses sections that no longer match the file', () => {
    expect(() => rebuildResolved(TWO_CONFLICTS, sections.slice(0, 1))).toThrow(ConflictMarkerError);
  });
});
