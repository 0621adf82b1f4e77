/** AI assistance: providers and streaming, writing actions and chat, summaries, voice and PDFs. */
export { useAIFeature } from './useAIFeature';
export { useAIStore, createAIStore, isAIConfigured, useIsAIConfigured, providerBaseUrl, TONES, type AIState, type SpellingVariant, type Tone } from './aiStore';
export { getAIProvider, getAvailableProviders, type AIProvider } from './registry';
export { chat, type StreamCallbacks, type ChatOptions } from './chat';
export { PROVIDERS, DEFAULT_BASE_URLS, type ChatMessage, type ContentPart, type ProviderId, type ProviderInfo } from './providers';
export { PdfEnhancementPanel } from './PdfEnhancementPanel';
