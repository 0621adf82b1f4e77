// Dates of history entries as the panel and the revert menu show them.
const plural = (n: number, unit: string) => `${n} ${unit}${n === 1 ? '' : 's'} ago`;

function dayLabel(then: Date, now: Date): string {
  const sameYear = then.getFullYear() === now.getFullYear();
  return then.toLocaleDateString(undefined, sameYear ? { month: 'short', day: 'numeric' } : { month: 'short', day: 'numeric', year: 'numeric' });
}

function elapsed(iso: string, now: Date) {
  const then = new Date(iso);
  const minutes = Math.floor((now.getTime() - then.getTime()) / 60_000);
  return { then, minutes, hours: Math.floor(minutes / 60), days: Math.floor(minutes / 1440) };
}

/** "Just now", "5 minutes ago", "1 hour ago", "3 days ago", else "Jan 5" (with the year when not this one). */
export function relativeLabel(iso: string, now = new Date()): string {
  const { then, minutes, hours, days } = elapsed(iso, now);
  if (Number.isNaN(then.getTime())) return '';
  if (minutes < 1) return 'Just now';
  if (hours < 1) return plural(minutes, 'minute');
  if (days < 1) return plural(hours, 'hour');
  if (days < 7) return plural(days, 'day');
  return dayLabel(then, now);
}

/** The short form: "Just now", "5m ago", "3h ago", "2d ago", else the day. */
export function shortRelativeLabel(iso: string, now = new Date()): string {
  const { then, minutes, hours, days } = elapsed(iso, now);
  if (Number.isNaN(then.getTime())) return '';
  if (minutes < 1) return 'Just now';
  if (hours < 1) return `${minutes}m ago`;
  if (days < 1) return `${hours}h ago`;
  if (days < 7) return `${days}d ago`;
  return dayLabel(then, now);
}

export const timeLabel = (iso: string) => new Date(iso).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });

export const dateTimeLabel = (iso: string) =>
  new Date(iso).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
