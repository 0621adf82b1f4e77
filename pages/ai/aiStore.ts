import { create } from 'zustand';
import { getApiBaseUrl } from '../bridge/platform';
import { AI_DOCUMENT, type AIPersistedData } from '../state/persistedDocuments';
import { withPersistence, type PersistEnv } from '../state/withPersistence';
import { DEFAULT_BASE_URLS, PROVIDERS, type ProviderId } from './providers';

export type SpellingVariant = 'american' | 'british' | 'australian';
export const TONES = ['Professional', 'Casual', 'Friendly', 'Formal', 'Persuasive', 'Academic'] as const;
export type Tone = (typeof TONES)[number];
export const CUSTOM_INSTRUCTIONS_MAX = 500;

export interface AIState extends AIPersistedData {
  /** A writing action is running. */
  isProcessing: boolean;
  /** Text of the running or finished writing action; null: no result dialog. */
  result: string | null;
  setProvider: (provider: string | null) => void;
  setApiKey: (apiKey: string | null) => void;
  setModel: (model: string | null) => void;
  setSpellingVariant: (variant: SpellingVariant | null) => void;
  setDefaultTone: (tone: Tone | null) => void;
  /** Cut to 500 characters. */
  setCustomInstructions: (text: string | null) => void;
  /** A provider's address; null or "" goes back to the public default. */
  setBaseUrl: (provider: ProviderId, url: string | null) => void;
  /** What the settings screen does on picking a provider: the provider and its first model. */
  chooseProvider: (provider: ProviderId | null) => void;
  setProcessing: (flag: boolean) => void;
  setResult: (result: string | null) => void;
}

export function createAIStore(env?: PersistEnv) {
  const store = create<AIState>()((set, get) => ({
    ...AI_DOCUMENT.defaults,
    isProcessing: false,
    result: null,
    setProvider: (provider) => set({ provider }),
    setApiKey: (apiKey) => set({ apiKey }),
    setModel: (model) => set({ model }),
    setSpellingVariant: (spellingVariant) => set({ spellingVariant }),
    setDefaultTone: (defaultTone) => set({ defaultTone }),
    setCustomInstructions: (text) => set({ customInstructions: text === null ? null : Array.from(text).slice(0, CUSTOM_INSTRUCTIONS_MAX).join('') }),
    setBaseUrl: (provider, url) => {
      const baseUrls = { ...get().baseUrls };
      if (url && url.trim()) baseUrls[provider] = url.trim();
      else delete baseUrls[provider];
      set({ baseUrls });
    },
    chooseProvider: (provider) => set({ provider, model: PROVIDERS.find((p) => p.id === provider)?.models[0] ?? null }),
    setProcessing: (isProcessing) => set({ isProcessing }),
    setResult: (result) => set({ result }),
  }));
  return withPersistence(store, AI_DOCUMENT, env);
}

/** The AI settings, persisted under "scrivlo-ai"; the key lives in the credential store on the desktop. */
export const useAIStore = createAIStore();

type ConfigFields = Pick<AIPersistedData, 'provider' | 'model' | 'apiKey'>;

/** "AI is configured": a provider and a model, and a key for every provider but the local server. */
export function isAIConfigured(state: ConfigFields): boolean {
  if (!state.provider || !state.model) return false;
  return state.provider === 'ollama' || Boolean(state.apiKey);
}

export function useIsAIConfigured(): boolean {
  return useAIStore((s) => isAIConfigured(s));
}

/** Where a provider's requests go: the stored address, else the public default (Claude: the web service). */
export function providerBaseUrl(state: Pick<AIPersistedData, 'baseUrls'>, provider: ProviderId): string {
  const stored = state.baseUrls[provider];
  if (stored) return stored;
  return provider === 'claude' ? getApiBaseUrl() : DEFAULT_BASE_URLS[provider];
}
