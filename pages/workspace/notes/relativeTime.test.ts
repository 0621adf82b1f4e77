import { describe, expect, it } from 'vitest';
import { relativeTimeLabel } from './relativeTime';

const NOW = new Date('2025-03-10T12:00:00.000Z');
const ago = (ms: number) => new Date(NOW.getTime() - ms).toISOString();
const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe('relativeTimeLabel', () => {
  it.each([
    ['a time in the future', -5 * MINUTE, 'Just now'],
    ['59 seconds ago', 59 * SECOND, 'Just now'],
    ['60 seconds ago', 60 * SECOND, '1m ago'],
    ['59 minutes 59 seconds ago', HOUR - SECOND, '59m ago'],
    ['one hour ago', HOUR, '1h ago'],
    ['23 hours 59 minutes ago', DAY - MINUTE, '23h ago'],
    ['25 hours ago', 25 * HOUR, 'Yesterday'],
    ['47 hours ago', 47 * HOUR, 'Yesterday'],
    ['48 hours ago', 48 * HOUR, '2d ago'],
    ['6 days 23 hours ago', 7 * DAY - HOUR, '6d ago'],
    ['8 days ago', 8 * DAY, 'Mar 2'],
  ])('labels %s', (_name, offset, label) => {
    expect(relativeTimeLabel(ago(offset), NOW)).toBe(label);
  });

  it('uses the short US month name and the day number for old dates', () => {
    expect(relativeTimeLabel('2024-01-05T10:00:00.000Z', NOW)).toBe('Jan 5');
  });

  it('gives the empty text for an unreadable timestamp', () => {
    expect(relativeTimeLabel('not a date', NOW)).toBe('');
  });
});
