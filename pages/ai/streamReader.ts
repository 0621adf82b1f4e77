/**
 * Reading a streamed reply: incremental UTF-8, line buffering, "data:" payloads and JSON lines.
 */
import { streamErrorMessage, type ReplyFormat } from './providers';

/** Splits text arriving in pieces into whole lines; a trailing "\r" is dropped. */
export class LineSplitter {
  private held = '';

  push(text: string): string[] {
    const parts = (this.held + text).split('\n');
    this.held = parts.pop() ?? '';
    return parts.map(stripCR);
  }

  /** The line still held when the stream ends, if any. */
  end(): string[] {
    const rest = this.held;
    this.held = '';
    return rest === '' ? [] : [stripCR(rest)];
  }
}

const stripCR = (line: string) => (line.endsWith('\r') ? line.slice(0, -1) : line);

/** The payload of one line, or null when the line carries none. */
export function linePayload(line: string, format: Pick<ReplyFormat, 'framing' | 'doneMarker'>): string | null {
  if (format.framing === 'ndjson') return line.trim() === '' ? null : line;
  if (!line.startsWith('data:')) return null;
  // "data:" with or without the blank; servers differ.
  const payload = line.slice(line.startsWith('data: ') ? 6 : 5);
  if (format.doneMarker && payload.trim() === '[DONE]') return null;
  return payload;
}

/** An error reported by the provider inside an otherwise successful stream. */
export class StreamError extends Error {}

/**
 * Feeds decoded lines to tokens: returns the token of a line, or null; throws a StreamError for
 * an error object in the stream.
 */
export function lineToken(line: string, format: ReplyFormat): string | null {
  const payload = linePayload(line, format);
  if (payload === null) return null;
  let json: unknown;
  try {
    json = JSON.parse(payload);
  } catch {
    return null;
  }
  const error = streamErrorMessage(json);
  if (error !== null) throw new StreamError(`${format.errorPrefix}: ${error}`);
  const token = format.token(json);
  return typeof token === 'string' && token !== '' ? token : null;
}

/** Reads the whole body, calling `onToken` for each piece as its line completes; returns the reply. */
export async function readReply(
  body: ReadableStream<Uint8Array>,
  format: ReplyFormat,
  onToken: (token: string) => void,
  onChunk: () => void = () => undefined,
): Promise<string> {
  const reader = body.getReader();
  const decoder = new TextDecoder('utf-8');
  const lines = new LineSplitter();
  let reply = '';
  const take = (list: string[]) => {
    for (const line of list) {
      const token = lineToken(line, format);
      if (token === null) continue;
      reply += token;
      onToken(token);
    }
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      onChunk();
      take(lines.push(decoder.decode(value, { stream: true })));
    }
    take(lines.push(decoder.decode()));
    take(lines.end());
  } finally {
    reader.releaseLock();
  }
  return reply;
}
