// Conversions of large notes, run in a worker so that a save never holds the page. Small
// notes convert faster in place than a message takes; without workers (or when the worker
// cannot start) every note converts in place.
import { stripMarkdown } from '../../storage/format/plainText';
import { htmlToMarkdown } from '../htmlToMarkdown';
import { markdownToHtml } from '../markdownToHtml';
import type { ConversionReply, ConversionRequest, ConversionTarget } from './conversionWorker';

/** Below this much text the conversion takes less than a frame in place. */
export const IN_PLACE_LIMIT = 16_000;

interface Waiting {
  to: ConversionTarget;
  text: string;
  resolve: (converted: string) => void;
  reject: (error: Error) => void;
}

let worker: Worker | null = null;
let broken = typeof Worker === 'undefined';
let nextId = 0;
const waiting = new Map<number, Waiting>();

function startWorker(): Worker | null {
  if (worker || broken) return worker;
  try {
    worker = new Worker(new URL('./conversionWorker.ts', import.meta.url), { type: 'module', name: 'markdown' });
  } catch (error) {
    console.warn('Markdown worker unavailable:', error);
    broken = true;
    return null;
  }
  worker.onmessage = (event: MessageEvent<ConversionReply>) => {
    const reply = event.data;
    const request = waiting.get(reply.id);
    if (!request) return;
    waiting.delete(reply.id);
    if ('text' in reply) request.resolve(reply.text);
    else request.reject(new Error(reply.error));
  };
  // A worker that fails to load (or dies) gives its pending work back to the page's thread.
  worker.onerror = (event) => {
    event.preventDefault?.();
    console.warn('Markdown worker failed:', event.message);
    broken = true;
    worker?.terminate();
    worker = null;
    const pending = [...waiting.values()];
    waiting.clear();
    for (const request of pending) convertHere(request);
  };
  return worker;
}

function convertHere({ to, text, resolve, reject }: Waiting): void {
  try {
    resolve(to === 'markdown' ? htmlToMarkdown(text) : to === 'html' ? markdownToHtml(text) : stripMarkdown(text));
  } catch (error) {
    reject(error instanceof Error ? error : new Error(String(error)));
  }
}

function convertOffThread(to: ConversionTarget, text: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const request = { to, text, resolve, reject };
    const target = text.length >= IN_PLACE_LIMIT ? startWorker() : null;
    if (!target) {
      convertHere(request);
      return;
    }
    const id = ++nextId;
    waiting.set(id, request);
    target.postMessage({ id, to, text } satisfies ConversionRequest);
  });
}

/** The same Markdown as `htmlToMarkdown(html)`, converted in a worker when the note is large. */
export const htmlToMarkdownOffThread = (html: string): Promise<string> => convertOffThread('markdown', html);

/** The same HTML as `markdownToHtml(markdown)`, converted in a worker when the note is large. */
export const markdownToHtmlOffThread = (markdown: string): Promise<string> => convertOffThread('html', markdown);

/** The same text as `stripMarkdown(markdown)`, made in a worker when the note is large. */
export const plainTextOffThread = (markdown: string): Promise<string> => convertOffThread('plaintext', markdown);
