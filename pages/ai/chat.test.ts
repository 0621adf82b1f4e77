// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startAIProviders, type AIProviders, type AIScript } from '../../tests/support/aiProviders';
import { CANCELLED_MESSAGE, chat, EMPTY_REPLY_MESSAGE, IDLE_MESSAGE } from './chat';
import type { ProviderId } from './providers';

let ai: AIProviders;
beforeAll(async () => {
  ai = await startAIProviders();
});
afterAll(() => ai.close());
beforeEach(() => {
  ai.requests.length = 0;
  ai.state.queue.length = 0;
  ai.reply({});
});

interface Outcome {
  tokens: string[];
  done: string[];
  errors: string[];
}

async function run(provider: ProviderId, script: AIScript, options: { signal?: AbortSignal; idleTimeoutMs?: number; baseUrl?: string } = {}): Promise<Outcome> {
  ai.once(script);
  const out: Outcome = { tokens: [], done: [], errors: [] };
  await chat(provider, [{ role: 'user', content: 'hi' }], 'm', 'sk-test', {
    onToken: (t) => out.tokens.push(t),
    onDone: (t) => out.done.push(t),
    onError: (e) => out.errors.push(e.message),
  }, { baseUrl: options.baseUrl ?? ai.url, ...options });
  return out;
}

const PROVIDERS: ProviderId[] = ['claude', 'openai', 'gemini', 'mistral', 'ollama'];
const TOKENS = ['Grüße', ' — ', '日本語 ', '🙂 done'];

describe('streamed replies', () => {
  it.each(PROVIDERS)('%s: whole pieces in order even when lines and characters are split across reads', async (provider) => {
    const out = await run(provider, { tokens: TOKENS, split: true });
    expect(out).toEqual({ tokens: TOKENS, done: [TOKENS.join('')], errors: [] });
  });

  it.each(['claude', 'openai', 'gemini'] as const)('%s: accepts CRLF line ends and "data:" without the blank', async (provider) => {
    expect((await run(provider, { tokens: ['a', 'b'], crlf: true, noSpace: true, split: true })).done).toEqual(['ab']);
  });

  it('reads on after "[DONE]" until the server closes, and skips lines without a token', async () => {
    const out = await run('openai', { tokens: ['x', '', 'y'] });
    expect(out.tokens).toEqual(['x', 'y']);
    expect(out.done).toEqual(['xy']);
  });
});

describe('failures', () => {
  it.each([
    ['claude', 'Claude API error: 401'],
    ['openai', 'OpenAI API error: 401'],
    ['gemini', 'Gemini API error: 401'],
    ['mistral', 'Mistral API error: 401'],
    ['ollama', 'Ollama error: 401. Is Ollama running?'],
  ] as const)('%s: a failure status is "%s"', async (provider, message) => {
    expect(await run(provider, { status: 401 })).toEqual({ tokens: [], done: [], errors: [message] });
  });

  it.each(PROVIDERS)('%s: an error object after three pieces ends in onError, pieces kept, no onDone', async (provider) => {
    const out = await run(provider, { tokens: ['1', '2', '3', '4'], errorAfter: 3 });
    expect(out.tokens).toEqual(['1', '2', '3']);
    expect(out.done).toEqual([]);
    expect(out.errors).toHaveLength(1);
    expect(out.errors[0]).toMatch(/error/i);
  });

  it('a connection dropped after three pieces ends in onError', async () => {
    const out = await run('openai', { tokens: ['1', '2', '3', '4'], breakAfter: 3 });
    expect(out.tokens).toEqual(['1', '2', '3']);
    expect(out.done).toEqual([]);
    expect(out.errors).toHaveLength(1);
  });

  it('an empty reply is an error, not an empty success', async () => {
    expect(await run('mistral', { tokens: [] })).toEqual({ tokens: [], done: [], errors: [EMPTY_REPLY_MESSAGE] });
  });

  it('a refused connection reports the platform message', async () => {
    const out = await run('ollama', {}, { baseUrl: 'http://127.0.0.1:9' });
    expect(out.done).toEqual([]);
    expect(out.errors).toHaveLength(1);
    expect(out.errors[0]).not.toBe('');
  });

  it('cancel aborts a stalled stream with one onError', async () => {
    const controller = new AbortController();
    const pending = run('claude', { tokens: ['a', 'b'], stallAfter: 1 }, { signal: controller.signal, idleTimeoutMs: 0 });
    await ai.waitForRequests(1);
    setTimeout(() => controller.abort(), 100);
    expect(await pending).toEqual({ tokens: ['a'], done: [], errors: [CANCELLED_MESSAGE] });
  });

  it('an idle stream ends with the time-out message', async () => {
    expect(await run('gemini', { stallAfter: 0 }, { idleTimeoutMs: 200 })).toEqual({ tokens: [], done: [], errors: [IDLE_MESSAGE] });
  });

  it('an exception thrown by onError reaches the caller', async () => {
    ai.once({ status: 500 });
    const failing = chat('openai', [], 'm', 'k', { onToken: () => {}, onDone: () => {}, onError: () => { throw new Error('from caller'); } }, { baseUrl: ai.url });
    await expect(failing).rejects.toThrow('from caller');
  });
});

it('sends the Gemini key only in its header', async () => {
  await run('gemini', {});
  const [request] = ai.requests;
  expect(request.headers['x-goog-api-key']).toBe('sk-test');
  expect(request.query).toEqual({ alt: 'sse' });
});
