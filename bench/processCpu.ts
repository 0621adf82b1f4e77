// CPU time of the processes this benchmark started (the browser's), read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

/** CPU time (user + system, ms) used so far by every descendant of this process, in all and by Chromium process type. */
export function descendantCpu(): { total: number; byType: Record<string, number> } {
  const tick = 1000 / 100;
  const parent = new Map<number, number>();
  const used = new Map<number, number>();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // Fields after the command name: state, ppid, ..., utime (14th), stime (15th).
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parent.set(Number(name), Number(fields[1]));
      used.set(Number(name), (Number(fields[11]) + Number(fields[12])) * tick);
    } catch {
      // gone meanwhile
    }
  }
  const descends = (pid: number): boolean => {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  const byType: Record<string, number> = {};
  for (const [pid, t] of used) {
    if (!descends(pid)) continue;
    total += t;
    let type = 'other';
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      type = /--type=([\w-]+)/.exec(cmd)?.[1] ?? (cmd.includes('chrom') ? 'browser' : 'other');
      if (type === 'utility') type = /--utility-sub-type=([\w.]+)/.exec(cmd)?.[1] ?? type;
    } catch {
      // gone
    }
    byType[type] = (byType[type] ?? 0) + t;
  }
  return { total, byType };
}
