// A worker has no DOM; the converter parses editor HTML with DOMParser, so a small pure-script
// DOM stands in for it there.
import { createDocument } from '@mixmark-io/domino';

export class WorkerDomParser {
  parseFromString(html: string): Document {
    const doc = createDocument(html, true);
    // This DOM's methods are read-only on the prototype; the converter swaps the body's cloneNode.
    const { body } = doc;
    Object.defineProperty(body, 'cloneNode', { value: body.cloneNode, writable: true, configurable: true });
    return doc;
  }
}

export function installWorkerDom(): void {
  const scope = globalThis as { DOMParser?: unknown };
  scope.DOMParser ??= WorkerDomParser;
}
