// Note texts read in a worker (see blobWorker.ts), so that the page's own work never delays the
// next read. Without workers, or when the worker cannot start or reach GitHub, they are read on
// the page's thread instead.
import type { BlobTextReply, BlobTextRequest, BlobWorkerSetup } from './blobWorker';
import { GitHubError } from './githubClient';

interface Waiting {
  sha: string;
  resolve: (text: string) => void;
  reject: (error: Error) => void;
}

export class OffThreadBlobReader {
  private worker: Worker | null = null;
  private broken = typeof Worker === 'undefined';
  private nextId = 0;
  private readonly waiting = new Map<number, Waiting>();
  private readonly reading = new Map<string, Promise<string>>();

  constructor(
    private readonly setup: Omit<BlobWorkerSetup, 'type'>,
    private readonly readHere: (sha: string) => Promise<string>,
  ) {}

  /** The blob's text (UTF-8); notes of the same content share one read. */
  read(sha: string): Promise<string> {
    let reading = this.reading.get(sha);
    if (!reading) {
      reading = this.readOnce(sha).finally(() => this.reading.delete(sha));
      this.reading.set(sha, reading);
    }
    return reading;
  }

  private readOnce(sha: string): Promise<string> {
    const worker = this.start();
    if (!worker) return this.readHere(sha);
    return new Promise((resolve, reject) => {
      const id = ++this.nextId;
      this.waiting.set(id, { sha, resolve, reject });
      worker.postMessage({ type: 'read', id, sha } satisfies BlobTextRequest);
    });
  }

  /** Ends the worker; reads still waiting finish on the page's thread. */
  close(): void {
    this.broken = true;
    this.stop();
  }

  private start(): Worker | null {
    if (this.worker || this.broken) return this.worker;
    try {
      this.worker = new Worker(new URL('./blobWorker.ts', import.meta.url), { type: 'module', name: 'github-blobs' });
    } catch (error) {
      console.warn('GitHub blob worker unavailable:', error);
      this.broken = true;
      return null;
    }
    this.worker.onmessage = (event: MessageEvent<BlobTextReply>) => this.answer(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault?.();
      console.warn('GitHub blob worker failed:', event.message);
      this.broken = true;
      this.stop();
    };
    this.worker.postMessage({ type: 'setup', ...this.setup } satisfies BlobWorkerSetup);
    return this.worker;
  }

  private answer(reply: BlobTextReply): void {
    const request = this.waiting.get(reply.id);
    if (!request) return;
    this.waiting.delete(reply.id);
    if ('text' in reply) {
      request.resolve(reply.text);
      return;
    }
    const { message, status, rateLimitResetAt } = reply.error;
    if (status !== 0) {
      request.reject(status > 0 ? new GitHubError(message, status, rateLimitResetAt) : new Error(message));
      return;
    }
    // The worker could not reach GitHub: the page may (another network context); if it does,
    // every later read goes through the page too.
    this.readHere(request.sha).then((text) => {
      if (!this.broken) {
        console.warn('GitHub blob worker cannot reach GitHub; reading on the page:', message);
        this.close();
      }
      request.resolve(text);
    }, request.reject);
  }

  private stop(): void {
    this.worker?.terminate();
    this.worker = null;
    const pending = [...this.waiting.values()];
    this.waiting.clear();
    for (const request of pending) this.readHere(request.sha).then(request.resolve, request.reject);
  }
}
