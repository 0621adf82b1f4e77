// Runs one request with the provider, model, key and address of the AI settings.
import type { StreamCallbacks } from './chat';
import { isAIConfigured, providerBaseUrl, useAIStore } from './aiStore';
import type { ChatMessage, ProviderId } from './providers';
import { getAIProvider } from './registry';

export class AINotConfiguredError extends Error {}
export class UnknownProviderError extends Error {}

/** Test hook: a shorter idle time-out. */
let idleTimeoutMs: number | undefined;
export function setIdleTimeoutForTests(ms: number | undefined): void {
  idleTimeoutMs = ms;
}

/**
 * The configured provider, or an error naming why there is none. `unknownPrefix` is the wording
 * the calling screen uses ("Unknown provider" or "Unknown AI provider").
 */
export function configuredProvider(unknownPrefix = 'Unknown provider') {
  const state = useAIStore.getState();
  if (!isAIConfigured(state)) throw new AINotConfiguredError('AI not configured. Set up your provider in settings.');
  const provider = getAIProvider(state.provider);
  if (!provider) throw new UnknownProviderError(`${unknownPrefix}: ${state.provider}`);
  return provider;
}

/** Streams one reply from the configured provider. Call `configuredProvider` first to report its errors. */
export function streamAI(messages: ChatMessage[], callbacks: StreamCallbacks, signal?: AbortSignal): Promise<void> {
  const state = useAIStore.getState();
  const provider = getAIProvider(state.provider);
  if (!provider) {
    callbacks.onError(new UnknownProviderError(`Unknown provider: ${state.provider}`));
    return Promise.resolve();
  }
  return provider.chat(messages, state.model ?? '', state.apiKey ?? '', callbacks, {
    baseUrl: providerBaseUrl(state, provider.id as ProviderId),
    signal,
    idleTimeoutMs,
  });
}
