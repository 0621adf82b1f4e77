import { describe, expect, it } from 'vitest';
import { buildProviderRequest, type ChatMessage, type ProviderId } from './providers';
import { getAIProvider, getAvailableProviders } from './registry';
import { isAIConfigured } from './aiStore';

const PNG = 'iVBORw0KGgo=';
const messages: ChatMessage[] = [
  { role: 'system', content: 'Be brief.' },
  { role: 'user', content: 'Hi' },
  { role: 'assistant', content: 'Hello' },
  { role: 'user', content: [{ type: 'text', text: 'What is this?' }, { type: 'image', mediaType: 'image/png', data: PNG }, { type: 'text', text: 'Thanks' }] },
];

const cases: { id: ProviderId; url: string; headers: Record<string, string>; body: unknown }[] = [
  {
    id: 'claude',
    url: 'https://svc.test/api/ai/proxy',
    headers: { 'Content-Type': 'application/json' },
    body: {
      provider: 'claude',
      apiKey: 'sk-1',
      model: 'm',
      system: 'Be brief.',
      messages: [
        { role: 'user', content: 'Hi' },
        { role: 'assistant', content: 'Hello' },
        {
          role: 'user',
          content: [
            { type: 'text', text: 'What is this?' },
            { type: 'image', source: { type: 'base64', media_type: 'image/png', data: PNG } },
            { type: 'text', text: 'Thanks' },
          ],
        },
      ],
    },
  },
  ...(['openai', 'mistral'] as const).map((id) => ({
    id,
    url: 'https://svc.test/v1/chat/completions',
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer sk-1' },
    body: {
      model: 'm',
      stream: true,
      messages: [
        { role: 'system', content: 'Be brief.' },
        { role: 'user', content: 'Hi' },
        { role: 'assistant', content: 'Hello' },
        {
          role: 'user',
          content: [
            { type: 'text', text: 'What is this?' },
            { type: 'image_url', image_url: { url: `data:image/png;base64,${PNG}` } },
            { type: 'text', text: 'Thanks' },
          ],
        },
      ],
    },
  })),
  {
    id: 'gemini',
    url: 'https://svc.test/v1beta/models/m:streamGenerateContent?alt=sse',
    headers: { 'Content-Type': 'application/json', 'x-goog-api-key': 'sk-1' },
    body: {
      systemInstruction: { parts: [{ text: 'Be brief.' }] },
      contents: [
        { role: 'user', parts: [{ text: 'Hi' }] },
        { role: 'model', parts: [{ text: 'Hello' }] },
        { role: 'user', parts: [{ text: 'What is this?' }, { inline_data: { mime_type: 'image/png', data: PNG } }, { text: 'Thanks' }] },
      ],
    },
  },
  {
    id: 'ollama',
    url: 'https://svc.test/api/chat',
    headers: { 'Content-Type': 'application/json' },
    body: {
      model: 'm',
      stream: true,
      messages: [
        { role: 'system', content: 'Be brief.' },
        { role: 'user', content: 'Hi' },
        { role: 'assistant', content: 'Hello' },
        { role: 'user', content: 'What is this?\nThanks', images: [PNG] },
      ],
    },
  },
];

describe('provider requests', () => {
  it.each(cases)('$id: address, headers and body', ({ id, url, headers, body }) => {
    const request = buildProviderRequest(id, messages, 'm', 'sk-1', 'https://svc.test/');
    expect(request.url).toBe(url);
    expect(request.headers).toEqual(headers);
    expect(request.body).toEqual(body);
    // No sampling fields, and the key never travels in the address.
    expect(Object.keys(request.body)).not.toContain('temperature');
    expect(request.url).not.toContain('sk-1');
  });

  it('leaves out a system message whose content is parts (Claude) and uses only the first', () => {
    const body = (list: ChatMessage[]) => buildProviderRequest('claude', list, 'm', 'k', '').body;
    expect(body([{ role: 'system', content: [{ type: 'text', text: 'x' }] }, { role: 'user', content: 'q' }])).not.toHaveProperty('system');
    expect(body([{ role: 'system', content: 'first' }, { role: 'system', content: 'second' }, { role: 'user', content: 'q' }])).toMatchObject({
      system: 'first',
      messages: [{ role: 'user', content: 'q' }],
    });
  });

  it('omits the Gemini system instruction without a system message, and Ollama images without images', () => {
    expect(buildProviderRequest('gemini', [{ role: 'user', content: 'q' }], 'm', 'k', '').body).not.toHaveProperty('systemInstruction');
    const ollama = buildProviderRequest('ollama', [{ role: 'user', content: [{ type: 'text', text: 'a' }, { type: 'text', text: 'b' }] }], 'm', '', '');
    expect(ollama.body.messages).toEqual([{ role: 'user', content: 'a\nb' }]);
  });
});

describe('registry and configuration', () => {
  it('lists the five providers in order and yields nothing for an unknown id', () => {
    expect(getAvailableProviders().map((p) => p.id)).toEqual(['claude', 'openai', 'gemini', 'mistral', 'ollama']);
    expect(getAIProvider('ollama')?.models[0]).toBe('llama3.2');
    expect(getAIProvider('cohere')).toBeUndefined();
  });

  it.each([
    [{ provider: 'ollama', model: 'llama3.2', apiKey: '' }, true],
    [{ provider: 'openai', model: 'gpt-4o', apiKey: '' }, false],
    [{ provider: 'openai', model: 'gpt-4o', apiKey: 'sk' }, true],
    [{ provider: '', model: 'gpt-4o', apiKey: 'sk' }, false],
    [{ provider: 'claude', model: '', apiKey: 'sk' }, false],
    [{ provider: null, model: null, apiKey: null }, false],
  ])('%o configured: %s', (state, expected) => {
    expect(isAIConfigured(state)).toBe(expected);
  });
});
