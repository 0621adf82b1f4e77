/**
 * The AI provider registry and the request each provider expects. Pure: no fetch, no store.
 */

export type ProviderId = 'claude' | 'openai' | 'gemini' | 'mistral' | 'ollama';

export interface TextPart {
  type: 'text';
  text: string;
}

export interface ImagePart {
  type: 'image';
  /** e.g. "image/png" */
  mediaType: string;
  /** Base64 without a "data:" prefix. */
  data: string;
}

export type ContentPart = TextPart | ImagePart;

export interface ChatMessage {
  role: 'system' | 'user' | 'assistant';
  content: string | ContentPart[];
}

export interface ProviderInfo {
  id: ProviderId;
  name: string;
  models: readonly string[];
}

export const PROVIDERS: readonly ProviderInfo[] = [
  { id: 'claude', name: 'Anthropic Claude', models: ['claude-sonnet-4-5-20250929', 'claude-haiku-4-5-20251001'] },
  { id: 'openai', name: 'OpenAI', models: ['gpt-4o', 'gpt-4o-mini', 'gpt-4-turbo'] },
  { id: 'gemini', name: 'Google Gemini', models: ['gemini-2.0-flash', 'gemini-1.5-pro'] },
  { id: 'mistral', name: 'Mistral', models: ['mistral-large-latest', 'mistral-medium-latest', 'mistral-small-latest'] },
  { id: 'ollama', name: 'Ollama (Local)', models: ['llama3.2', 'mistral', 'gemma2'] },
];

/** Public addresses; Claude's default is the web service (resolved by the caller). */
export const DEFAULT_BASE_URLS: Record<Exclude<ProviderId, 'claude'>, string> = {
  openai: 'https://api.openai.com',
  gemini: 'https://generativelanguage.googleapis.com',
  mistral: 'https://api.mistral.ai',
  ollama: 'http://localhost:11434',
};

export function isProviderId(id: unknown): id is ProviderId {
  return PROVIDERS.some((p) => p.id === id);
}

/** How the reply is framed and where its text piece sits. */
export interface ReplyFormat {
  framing: 'sse' | 'ndjson';
  /** Whether a "[DONE]" payload is skipped rather than parsed. */
  doneMarker: boolean;
  token: (payload: unknown) => unknown;
  /** Prefix of the error texts: "{prefix}: {status}". */
  errorPrefix: string;
  statusError: (status: number) => string;
}

export interface ProviderRequest {
  url: string;
  headers: Record<string, string>;
  body: Record<string, unknown>;
}

const JSON_HEADERS = { 'Content-Type': 'application/json' };

const get = (value: unknown, ...path: (string | number)[]): unknown =>
  path.reduce<unknown>((v, key) => (v !== null && typeof v === 'object' ? (v as Record<string | number, unknown>)[key] : undefined), value);

const isText = (part: ContentPart): part is TextPart => part.type === 'text';

const trimBase = (base: string) => base.replace(/\/+$/, '');

function anthropicContent(content: ChatMessage['content']): unknown {
  if (typeof content === 'string') return content;
  return content.map((part) =>
    isText(part)
      ? { type: 'text', text: part.text }
      : { type: 'image', source: { type: 'base64', media_type: part.mediaType, data: part.data } },
  );
}

function openAIContent(content: ChatMessage['content']): unknown {
  if (typeof content === 'string') return content;
  return content.map((part) =>
    isText(part) ? { type: 'text', text: part.text } : { type: 'image_url', image_url: { url: `data:${part.mediaType};base64,${part.data}` } },
  );
}

function geminiParts(content: ChatMessage['content']): unknown[] {
  if (typeof content === 'string') return [{ text: content }];
  return content.map((part) => (isText(part) ? { text: part.text } : { inline_data: { mime_type: part.mediaType, data: part.data } }));
}

function ollamaMessage(message: ChatMessage): Record<string, unknown> {
  if (typeof message.content === 'string') return { role: message.role, content: message.content };
  const texts = message.content.filter(isText).map((part) => part.text);
  const images = message.content.filter((part): part is ImagePart => !isText(part)).map((part) => part.data);
  return { role: message.role, content: texts.join('\n'), ...(images.length > 0 ? { images } : {}) };
}

const openAIBody = (messages: ChatMessage[], model: string) => ({
  model,
  messages: messages.map((m) => ({ role: m.role, content: openAIContent(m.content) })),
  stream: true,
});

/** The request of one `chat` call; `baseUrl` is the provider's address without a trailing slash. */
export function buildProviderRequest(id: ProviderId, messages: ChatMessage[], model: string, apiKey: string, baseUrl: string): ProviderRequest {
  const base = trimBase(baseUrl);
  const nonSystem = messages.filter((m) => m.role !== 'system');
  const system = messages.find((m) => m.role === 'system');
  switch (id) {
    case 'claude':
      return {
        url: `${base}/api/ai/proxy`,
        headers: { ...JSON_HEADERS },
        body: {
          provider: 'claude',
          apiKey,
          model,
          messages: nonSystem.map((m) => ({ role: m.role, content: anthropicContent(m.content) })),
          ...(system && typeof system.content === 'string' ? { system: system.content } : {}),
        },
      };
    case 'openai':
    case 'mistral':
      return {
        url: `${base}/v1/chat/completions`,
        headers: { ...JSON_HEADERS, Authorization: `Bearer ${apiKey}` },
        body: openAIBody(messages, model),
      };
    case 'gemini':
      return {
        // The key goes in a header, never in the address, so it stays out of logs and histories.
        url: `${base}/v1beta/models/${encodeURIComponent(model)}:streamGenerateContent?alt=sse`,
        headers: { ...JSON_HEADERS, 'x-goog-api-key': apiKey },
        body: {
          contents: nonSystem.map((m) => ({ role: m.role === 'assistant' ? 'model' : 'user', parts: geminiParts(m.content) })),
          ...(system ? { systemInstruction: { parts: geminiParts(system.content) } } : {}),
        },
      };
    case 'ollama':
      return {
        url: `${base}/api/chat`,
        headers: { ...JSON_HEADERS },
        body: { model, messages: messages.map(ollamaMessage), stream: true },
      };
  }
}

export const REPLY_FORMATS: Record<ProviderId, ReplyFormat> = {
  claude: {
    framing: 'sse',
    doneMarker: true,
    token: (p) => get(p, 'token') ?? get(p, 'delta', 'text'),
    errorPrefix: 'Claude API error',
    statusError: (s) => `Claude API error: ${s}`,
  },
  openai: {
    framing: 'sse',
    doneMarker: true,
    token: (p) => get(p, 'choices', 0, 'delta', 'content'),
    errorPrefix: 'OpenAI API error',
    statusError: (s) => `OpenAI API error: ${s}`,
  },
  gemini: {
    framing: 'sse',
    doneMarker: false,
    token: (p) => get(p, 'candidates', 0, 'content', 'parts', 0, 'text'),
    errorPrefix: 'Gemini API error',
    statusError: (s) => `Gemini API error: ${s}`,
  },
  mistral: {
    framing: 'sse',
    doneMarker: true,
    token: (p) => get(p, 'choices', 0, 'delta', 'content'),
    errorPrefix: 'Mistral API error',
    statusError: (s) => `Mistral API error: ${s}`,
  },
  ollama: {
    framing: 'ndjson',
    doneMarker: false,
    token: (p) => get(p, 'message', 'content'),
    errorPrefix: 'Ollama error',
    statusError: (s) => `Ollama error: ${s}. Is Ollama running?`,
  },
};

/** The message of an error object sent inside the stream, or null when the payload is not one. */
export function streamErrorMessage(payload: unknown): string | null {
  const error = get(payload, 'error');
  if (typeof error === 'string' && error) return error;
  const nested = get(error, 'message');
  if (typeof nested === 'string' && nested) return nested;
  if (error !== undefined && error !== null && error !== false) return 'the provider reported an error';
  if (get(payload, 'type') === 'error') return 'the provider reported an error';
  return null;
}
