import { describe, expect, it } from 'vitest';
import { formatDuration, preferredRecordingType, recordingFileName, shouldRenameNote, voiceNoteTitle } from './recording';

describe('voice recordings', () => {
  it.each([
    ['audio/webm;codecs=opus', 'voice-note-1700000000000.webm'],
    ['audio/mp4', 'voice-note-1700000000000.mp4'],
    ['audio/ogg;codecs=opus', 'voice-note-1700000000000.ogg'],
  ])('a %s recording is named %s', (type, name) => {
    expect(recordingFileName(type, 1_700_000_000_000)).toBe(name);
  });

  it('records WebM where supported, else MP4', () => {
    expect(preferredRecordingType((t) => t === 'audio/webm')).toBe('audio/webm');
    expect(preferredRecordingType(() => false)).toBe('audio/mp4');
  });

  it('titles the note with the local time, two digits each', () => {
    expect(voiceNoteTitle(new Date(2025, 1, 3, 9, 5))).toBe('Voice Note - Recorded 09:05 03/02/25');
  });

  it.each([
    [0, '0:00'],
    [65, '1:05'],
    [600, '10:00'],
  ])('%i seconds read %s', (s, text) => expect(formatDuration(s)).toBe(text));

  it.each([
    ['', true],
    ['Untitled', true],
    ['  Untitled ', true],
    ['Meeting notes', false],
  ])('renames a note titled "%s": %s', (title, rename) => expect(shouldRenameNote(title)).toBe(rename));
});
