/**
 * `chat`: one request to a provider, its reply streamed into three callbacks.
 */
import { buildProviderRequest, REPLY_FORMATS, type ChatMessage, type ProviderId } from './providers';
import { readReply } from './streamReader';

export interface StreamCallbacks {
  onToken: (text: string) => void;
  onDone: (fullText: string) => void;
  onError: (error: Error) => void;
}

export interface ChatOptions {
  /** The provider's address; see `providerBaseUrl`. */
  baseUrl: string;
  /** Aborting ends the call with `CANCELLED_MESSAGE`. */
  signal?: AbortSignal;
  /** Ends the call when nothing arrives for this long. Default 60 000 ms; 0 turns it off. */
  idleTimeoutMs?: number;
}

export const CANCELLED_MESSAGE = 'Request cancelled';
export const IDLE_MESSAGE = 'The AI provider stopped responding. Please try again.';
export const EMPTY_REPLY_MESSAGE = 'The AI provider returned an empty reply.';
export const DEFAULT_IDLE_TIMEOUT_MS = 60_000;

class EndedError extends Error {}

export function toError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (value !== null && typeof value === 'object' && typeof (value as { message?: unknown }).message === 'string') {
    return new Error((value as { message: string }).message);
  }
  return new Error(String(value));
}

/**
 * Sends one request and streams the reply. Finishes after exactly one of `onDone` and `onError`;
 * an exception thrown by `onError` propagates to the caller.
 */
export async function chat(
  provider: ProviderId,
  messages: ChatMessage[],
  model: string,
  apiKey: string,
  callbacks: StreamCallbacks,
  options: ChatOptions,
): Promise<void> {
  const format = REPLY_FORMATS[provider];
  const request = buildProviderRequest(provider, messages, model, apiKey, options.baseUrl);
  const controller = new AbortController();
  const idleMs = options.idleTimeoutMs ?? DEFAULT_IDLE_TIMEOUT_MS;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const arm = () => {
    if (idleMs <= 0) return;
    clearTimeout(timer);
    timer = setTimeout(() => controller.abort(new EndedError(IDLE_MESSAGE)), idleMs);
  };
  const onOuterAbort = () => controller.abort(new EndedError(CANCELLED_MESSAGE));
  if (options.signal?.aborted) onOuterAbort();
  options.signal?.addEventListener('abort', onOuterAbort);

  let reply: string;
  try {
    arm();
    if (controller.signal.aborted) throw controller.signal.reason;
    const response = await fetch(request.url, {
      method: 'POST',
      headers: request.headers,
      body: JSON.stringify(request.body),
      signal: controller.signal,
    });
    if (!response.ok) {
      void response.body?.cancel().catch(() => undefined);
      throw new Error(format.statusError(response.status));
    }
    if (!response.body) throw new Error('No response body');
    arm();
    reply = await readReply(response.body, format, callbacks.onToken, arm);
    if (reply === '') throw new Error(EMPTY_REPLY_MESSAGE);
  } catch (error) {
    clearTimeout(timer);
    options.signal?.removeEventListener('abort', onOuterAbort);
    // After an abort the platform reports its own "aborted" error; ours says why.
    const reason: unknown = controller.signal.aborted ? controller.signal.reason : error;
    callbacks.onError(reason instanceof EndedError ? new Error(reason.message) : toError(reason));
    return;
  }
  clearTimeout(timer);
  options.signal?.removeEventListener('abort', onOuterAbort);
  callbacks.onDone(reply);
}
