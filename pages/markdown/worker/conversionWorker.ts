// Converts between editor HTML and Markdown away from the page's thread, with the same converters.
import { htmlToMarkdown } from '../htmlToMarkdown';
import { markdownToHtml } from '../markdownToHtml';
import { installWorkerDom } from './workerDom';

installWorkerDom();

export type ConversionTarget = 'markdown' | 'html';

export interface ConversionRequest {
  id: number;
  to: ConversionTarget;
  text: string;
}

export type ConversionReply = { id: number; text: string } | { id: number; error: string };

self.onmessage = (event: MessageEvent<ConversionRequest>) => {
  const { id, to, text } = event.data;
  let reply: ConversionReply;
  try {
    reply = { id, text: to === 'markdown' ? htmlToMarkdown(text) : markdownToHtml(text) };
  } catch (error) {
    reply = { id, error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(reply);
};
