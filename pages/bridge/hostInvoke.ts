import type { HostMethod, HostMethods } from './hostProtocol';
import { getHostBridge } from './platform';

export const NO_HOST_MESSAGE = 'The desktop host is not available.';

/**
 * Calls one host service. A refusal or failure of the host rejects with an `Error` carrying the
 * host's own message, unchanged.
 */
export async function hostInvoke<M extends HostMethod>(
  method: M,
  params: HostMethods[M]['params'],
): Promise<HostMethods[M]['result']> {
  const bridge = getHostBridge();
  if (!bridge) throw new Error(NO_HOST_MESSAGE);
  try {
    return await bridge.invoke(method, params);
  } catch (error) {
    throw toError(error);
  }
}

/** Keeps an `Error` as it is; anything else the bridge might reject with becomes one. */
export function toError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (typeof value === 'string') return new Error(value);
  if (value && typeof value === 'object' && typeof (value as { message?: unknown }).message === 'string') {
    return new Error((value as { message: string }).message);
  }
  return new Error(String(value));
}
