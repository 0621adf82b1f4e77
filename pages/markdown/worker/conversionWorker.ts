// Converts between editor HTML and Markdown (and Markdown to plain text) away from the page's
// thread, with the same converters.
import { stripMarkdown } from '../../storage/format/plainText';
import { htmlToMarkdown } from '../htmlToMarkdown';
import { markdownToHtml } from '../markdownToHtml';
import { installWorkerDom } from './workerDom';

installWorkerDom();

export type ConversionTarget = 'markdown' | 'html' | 'plaintext';

export interface ConversionRequest {
  id: number;
  to: ConversionTarget;
  text: string;
}

function convert(to: ConversionTarget, text: string): string {
  if (to === 'markdown') return htmlToMarkdown(text);
  return to === 'html' ? markdownToHtml(text) : stripMarkdown(text);
}

export type ConversionReply = { id: number; text: string } | { id: number; error: string };

self.onmessage = (event: MessageEvent<ConversionRequest>) => {
  const { id, to, text } = event.data;
  let reply: ConversionReply;
  try {
    reply = { id, text: convert(to, text) };
  } catch (error) {
    reply = { id, error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(reply);
};
