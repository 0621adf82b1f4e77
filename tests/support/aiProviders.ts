/**
 * A stand-in for the AI providers on loopback: the web service's Claude proxy (`/api/ai/proxy`),
 * OpenAI and Mistral chat completions, Gemini `streamGenerateContent?alt=sse`, the local server's
 * newline-delimited JSON (`/api/chat`) and OpenAI's transcription endpoint. Each speaks its
 * provider's stream framing; every request is recorded.
 *
 *   const ai = await startAIProviders();
 *   ai.reply({ tokens: ['Hel', 'lo'] });            // every request from now on
 *   ai.once({ status: 429 });                      // only the next request
 *   ... point the provider's base address at ai.url ...
 *   await ai.close();
 *
 * `aiProvidersHandler(state)` is the bare request handler, for a server that mounts
 * `/api/ai/proxy` itself (the web-service stand-in, a Vite dev server).
 */
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface AIScript {
  /** Text pieces of the reply, one per stream line. Default ["Hello", " world"]. */
  tokens?: string[];
  /** Answer with this status and a small JSON body instead of a stream. */
  status?: number;
  /** Send each line in two network writes, split inside a UTF-8 character when there is one. */
  split?: boolean;
  /** End SSE lines with "\r\n". */
  crlf?: boolean;
  /** Write "data:" without the blank. */
  noSpace?: boolean;
  /** Send "[DONE]" before closing (Claude, OpenAI, Mistral). Default true. */
  done?: boolean;
  /** After this many tokens, send the provider's error object and close. */
  errorAfter?: number;
  /** After this many tokens, drop the connection without ending the stream. */
  breakAfter?: number;
  /** After this many tokens (0: before any), send nothing more until the server closes. */
  stallAfter?: number;
  /** Pause between lines, in ms. Default 0. */
  delayMs?: number;
  /** Transcription: the text answered. */
  transcript?: string;
}

export type AIEndpoint = 'claude' | 'openai-compatible' | 'gemini' | 'ollama' | 'transcription';

export interface RecordedAIRequest {
  endpoint: AIEndpoint;
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  /** Parsed JSON body; for a multipart upload, its fields (a file as {fileName, type, size}). */
  body: unknown;
}

export interface AIProvidersState {
  requests: RecordedAIRequest[];
  /** Script of every request that finds the queue empty. */
  defaultScript: AIScript;
  queue: AIScript[];
  /** Responses held open by a stall; ended on close. */
  held: Set<ServerResponse>;
}

export interface AIProviders {
  /** e.g. http://127.0.0.1:41234 */
  url: string;
  state: AIProvidersState;
  requests: RecordedAIRequest[];
  reply(script: AIScript): void;
  once(script: AIScript): void;
  /** Resolves when `n` requests have arrived. */
  waitForRequests(n: number, timeoutMs?: number): Promise<RecordedAIRequest[]>;
  close(): Promise<void>;
}

const CORS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Headers': 'content-type, authorization, x-goog-api-key',
  'Access-Control-Allow-Methods': 'POST, OPTIONS',
};

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function endpointOf(path: string): AIEndpoint | null {
  if (path === '/api/ai/proxy') return 'claude';
  if (path === '/v1/chat/completions') return 'openai-compatible';
  if (/^\/v1beta\/models\/[^/]+:streamGenerateContent$/.test(path)) return 'gemini';
  if (path === '/api/chat') return 'ollama';
  if (path === '/v1/audio/transcriptions') return 'transcription';
  return null;
}

function tokenLine(endpoint: AIEndpoint, token: string): unknown {
  switch (endpoint) {
    case 'claude':
      return { token };
    case 'gemini':
      return { candidates: [{ content: { parts: [{ text: token }], role: 'model' } }] };
    case 'ollama':
      return { model: 'stand-in', message: { role: 'assistant', content: token }, done: false };
    default:
      return { id: 'chatcmpl-1', object: 'chat.completion.chunk', choices: [{ index: 0, delta: { content: token } }] };
  }
}

function errorLine(endpoint: AIEndpoint): unknown {
  if (endpoint === 'claude') return { type: 'error', error: { type: 'overloaded_error', message: 'Overloaded' } };
  if (endpoint === 'ollama') return { error: 'model runner has unexpectedly stopped' };
  return { error: { message: 'The server had an error while processing your request.', code: 500 } };
}

/** Byte index at which to split a line: inside its first multi-byte character, else the middle. */
function splitPoint(bytes: Buffer): number {
  const lead = bytes.findIndex((b) => b >= 0xc0);
  return lead >= 0 ? lead + 1 : Math.max(1, Math.floor(bytes.length / 2));
}

function multipartFields(body: Buffer, contentType: string): Record<string, unknown> {
  const boundary = /boundary=(?:"([^"]+)"|([^;]+))/.exec(contentType);
  if (!boundary) return {};
  const marker = `--${boundary[1] ?? boundary[2]}`;
  const fields: Record<string, unknown> = {};
  for (const part of body.toString('latin1').split(marker)) {
    const headerEnd = part.indexOf('\r\n\r\n');
    if (headerEnd < 0) continue;
    const head = part.slice(0, headerEnd);
    const content = part.slice(headerEnd + 4).replace(/\r\n$/, '');
    const name = /name="([^"]*)"/.exec(head)?.[1];
    if (!name) continue;
    const fileName = /filename="([^"]*)"/.exec(head)?.[1];
    const type = /content-type:\s*([^\r\n]+)/i.exec(head)?.[1];
    fields[name] = fileName !== undefined ? { fileName, type, size: Buffer.byteLength(content, 'latin1') } : content;
  }
  return fields;
}

async function readBody(req: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

export function createAIProvidersState(): AIProvidersState {
  return { requests: [], defaultScript: {}, queue: [], held: new Set() };
}

/** Answers one request; returns false when the path is none of the providers'. */
export function aiProvidersHandler(state: AIProvidersState) {
  return async (req: IncomingMessage, res: ServerResponse): Promise<boolean> => {
    const url = new URL(req.url ?? '/', 'http://stand-in');
    const endpoint = endpointOf(url.pathname);
    if (!endpoint) return false;
    if (req.method === 'OPTIONS') {
      res.writeHead(204, CORS).end();
      return true;
    }
    const raw = await readBody(req);
    const headers = Object.fromEntries(Object.entries(req.headers).map(([k, v]) => [k, Array.isArray(v) ? v.join(', ') : (v ?? '')]));
    let body: unknown = null;
    if (endpoint === 'transcription') body = multipartFields(raw, headers['content-type'] ?? '');
    else {
      try {
        body = JSON.parse(raw.toString('utf8'));
      } catch {
        body = raw.toString('utf8');
      }
    }
    state.requests.push({ endpoint, method: req.method ?? '', path: url.pathname, query: Object.fromEntries(url.searchParams), headers, body });
    const script = state.queue.shift() ?? state.defaultScript;

    if (script.status !== undefined && script.status >= 400) {
      res.writeHead(script.status, { ...CORS, 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ error: { message: `stand-in failure ${script.status}` } }));
      return true;
    }
    if (endpoint === 'transcription') {
      res.writeHead(200, { ...CORS, 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ text: script.transcript ?? 'Hello from the microphone.' }));
      return true;
    }

    const sse = endpoint !== 'ollama';
    res.writeHead(200, { ...CORS, 'Content-Type': sse ? 'text/event-stream' : 'application/x-ndjson', 'Cache-Control': 'no-cache' });
    res.flushHeaders();
    const eol = sse && script.crlf ? '\r\n' : '\n';
    const frame = (json: unknown | string) => {
      const text = typeof json === 'string' ? json : JSON.stringify(json);
      return sse ? `data:${script.noSpace ? '' : ' '}${text}${eol}${eol}` : `${text}\n`;
    };
    const send = async (line: string) => {
      if (res.destroyed) return;
      const bytes = Buffer.from(line, 'utf8');
      if (script.split) {
        const at = splitPoint(bytes);
        res.write(bytes.subarray(0, at));
        await sleep(15);
        res.write(bytes.subarray(at));
      } else res.write(bytes);
      if (script.delayMs) await sleep(script.delayMs);
      else await sleep(1);
    };

    const tokens = script.tokens ?? ['Hello', ' world'];
    for (let i = 0; i <= tokens.length; i++) {
      if (script.stallAfter === i) {
        state.held.add(res);
        res.on('close', () => state.held.delete(res));
        return true;
      }
      if (script.errorAfter === i) {
        await send(frame(errorLine(endpoint)));
        res.end();
        return true;
      }
      if (script.breakAfter === i) {
        res.socket?.destroy();
        return true;
      }
      if (i < tokens.length) await send(frame(tokenLine(endpoint, tokens[i])));
    }
    if (endpoint === 'ollama') await send(frame({ model: 'stand-in', message: { role: 'assistant', content: '' }, done: true }));
    else if (endpoint !== 'gemini' && script.done !== false) await send(frame('[DONE]'));
    res.end();
    return true;
  };
}

export async function startAIProviders(): Promise<AIProviders> {
  const state = createAIProvidersState();
  const handle = aiProvidersHandler(state);
  const server = createServer((req, res) => {
    handle(req, res)
      .then((handled) => {
        if (!handled) res.writeHead(404, CORS).end('not found');
      })
      .catch((error: unknown) => {
        if (!res.headersSent) res.writeHead(500, CORS);
        res.end(String(error));
      });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    state,
    requests: state.requests,
    reply: (script) => {
      state.defaultScript = script;
    },
    once: (script) => {
      state.queue.push(script);
    },
    async waitForRequests(n, timeoutMs = 10_000) {
      const deadline = Date.now() + timeoutMs;
      while (state.requests.length < n) {
        if (Date.now() > deadline) throw new Error(`expected ${n} AI requests, got ${state.requests.length}`);
        await sleep(20);
      }
      return state.requests;
    },
    async close() {
      for (const res of state.held) res.destroy();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}
