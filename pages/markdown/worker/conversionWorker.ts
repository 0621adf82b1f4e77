// Converts editor HTML to Markdown away from the page's thread, with the same converter.
import { htmlToMarkdown } from '../htmlToMarkdown';
import { installWorkerDom } from './workerDom';

installWorkerDom();

export interface ConversionRequest {
  id: number;
  html: string;
}

export type ConversionReply = { id: number; markdown: string } | { id: number; error: string };

self.onmessage = (event: MessageEvent<ConversionRequest>) => {
  const { id, html } = event.data;
  let reply: ConversionReply;
  try {
    reply = { id, markdown: htmlToMarkdown(html) };
  } catch (error) {
    reply = { id, error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(reply);
};
