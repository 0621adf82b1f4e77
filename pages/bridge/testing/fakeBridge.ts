/**
 * A scripted bridge object for unit tests that need replies a real host gives rarely (a
 * missing exit code, a refusal) or host events at chosen moments.
 */
import { vi } from 'vitest';
import { HOST_OBJECT_NAME, type HostBridge } from '../hostProtocol';

export interface FakeBridge extends HostBridge {
  invoke: ReturnType<typeof vi.fn> & HostBridge['invoke'];
  /** Delivers a host event to the listeners. */
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

export function installFakeBridge(reply: (method: string, params: unknown) => unknown): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const bridge = {
    invoke: vi.fn(async (method: string, params: unknown) => reply(method, params)),
    on(event: string, callback: (payload: unknown) => void) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(callback);
      return () => void listeners.get(event)!.delete(callback);
    },
    setCloseHandler: vi.fn(),
    emit(event: string, payload: unknown) {
      for (const callback of [...(listeners.get(event) ?? [])]) callback(payload);
    },
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  } as unknown as FakeBridge;
  window[HOST_OBJECT_NAME] = bridge;
  return bridge;
}

export function removeBridge(): void {
  delete window[HOST_OBJECT_NAME];
}
