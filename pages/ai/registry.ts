import { chat, type ChatOptions, type StreamCallbacks } from './chat';
import { PROVIDERS, type ChatMessage, type ProviderId, type ProviderInfo } from './providers';

export interface AIProvider extends ProviderInfo {
  chat: (messages: ChatMessage[], model: string, apiKey: string, callbacks: StreamCallbacks, options: ChatOptions) => Promise<void>;
}

/** The registry entry for `id`, or undefined for an unknown id. */
export function getAIProvider(id: string | null | undefined): AIProvider | undefined {
  const info = PROVIDERS.find((p) => p.id === id);
  if (!info) return undefined;
  return { ...info, chat: (messages, model, apiKey, callbacks, options) => chat(info.id as ProviderId, messages, model, apiKey, callbacks, options) };
}

export function getAvailableProviders(): ProviderInfo[] {
  return PROVIDERS.map((p) => ({ ...p }));
}
