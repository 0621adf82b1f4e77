// Self time by function from a V8 CPU profile (DevTools `Profiler.stop`), shared by the benchmarks.

export interface ProfileNode {
  id: number;
  children?: number[];
  callFrame: { functionName: string; url: string; lineNumber: number };
}

export interface CpuProfile {
  nodes: ProfileNode[];
  samples: number[];
  timeDeltas: number[];
}

export const frameKey = (frame: ProfileNode['callFrame']) =>
  `${frame.functionName || '(anonymous)'} ${frame.url.replace(/^.*\//, '')}:${frame.lineNumber + 1}`;

/** Milliseconds of self time per function (idle and "(program)" left out), the busy sum and the whole span. */
export function profileSelfTimes(profile: CpuProfile): { byId: Map<number, ProfileNode>; self: Map<string, number>; busy: number; total: number } {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map<string, number>();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const frame = byId.get(id)!.callFrame;
    const delta = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    total += delta;
    if (frame.functionName === '(idle)' || frame.functionName === '(program)') return;
    const key = frameKey(frame);
    self.set(key, (self.get(key) ?? 0) + delta);
  });
  const busy = [...self.values()].reduce((a, b) => a + b, 0);
  return { byId, self, busy, total };
}
