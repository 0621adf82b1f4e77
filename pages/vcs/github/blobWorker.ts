// Reads note blobs away from the page's thread: fetching, parsing the answers and decoding the
// text happen here, and the read slots refill here, so a busy page never leaves them idle.
import { createLimiter } from '../../storage/concurrency';
import { decodeContent, GitHubClient, GitHubError } from './githubClient';

export interface BlobWorkerSetup {
  type: 'setup';
  token: string;
  baseUrl: string;
  owner: string;
  repo: string;
  inFlight: number;
}

export interface BlobTextRequest {
  type: 'read';
  id: number;
  sha: string;
}

export type BlobTextReply =
  | { id: number; text: string }
  | { id: number; error: { message: string; status: number; rateLimitResetAt: number | null } };

let client: GitHubClient | null = null;
let limited = createLimiter(1);

async function read(id: number, sha: string): Promise<BlobTextReply> {
  try {
    if (!client) throw new GitHubError('The blob reader was not set up', 0);
    const blob = await limited(() => client!.repoRequest<{ content: string; encoding: string }>('GET', `/git/blobs/${sha}`));
    return { id, text: decodeContent(blob.content, blob.encoding) };
  } catch (error) {
    const known = error instanceof GitHubError ? error : null;
    return {
      id,
      error: { message: error instanceof Error ? error.message : String(error), status: known?.status ?? -1, rateLimitResetAt: known?.rateLimitResetAt ?? null },
    };
  }
}

self.onmessage = (event: MessageEvent<BlobWorkerSetup | BlobTextRequest>) => {
  const message = event.data;
  if (message.type === 'setup') {
    client = new GitHubClient(message.token, message.baseUrl, message.owner, message.repo);
    limited = createLimiter(message.inFlight);
    return;
  }
  void read(message.id, message.sha).then((reply) => self.postMessage(reply));
};
