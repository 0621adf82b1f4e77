import type { HostWatchEvent } from './hostProtocol';
import { hostInvoke } from './hostInvoke';
import { getHostBridge } from './platform';

/** Payloads of the host events whose shape the pages rely on. */
export interface HostEventPayloads {
  'fs-watch': HostWatchEvent;
}

export type HostEventPayload<E extends string> = E extends keyof HostEventPayloads
  ? HostEventPayloads[E]
  : unknown;

/**
 * Subscribes to a host event and returns the unsubscribe function. In a browser there are no
 * host events: the subscription does nothing, so callers need no desktop test of their own.
 */
export function onHostEvent<E extends string>(
  event: E,
  callback: (payload: HostEventPayload<E>) => void,
): () => void {
  const bridge = getHostBridge();
  if (!bridge) return () => undefined;
  return bridge.on(event, callback as (payload: unknown) => void);
}

/** Emits a host event (desktop only). */
export async function emitHostEvent(event: string, payload: unknown): Promise<void> {
  await hostInvoke('event.emit', { event, payload });
}
