import type { GitStore } from './gitStore';

export interface FakeRepo {
  owner: string;
  name: string;
  private: boolean;
  description: string | null;
  defaultBranch: string;
  createdAt: string;
  updatedAt: string;
  pushedAt: string;
  /** Whether it was created with a first commit (auto_init). */
  autoInit: boolean;
  /** The real git repository behind it. */
  store: GitStore;
  /** Answer tree reads with half the entries and `truncated: true`, as GitHub does for huge trees. */
  truncateTrees: boolean;
  /** The repository as the REST API describes it. */
  json(): Record<string, unknown>;
  /** Settles once the first commit of an auto-initialised repository is written. */
  ready: Promise<unknown>;
}

export interface RecordedRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  authorization: string | undefined;
  headers: Record<string, string | string[] | undefined>;
  body: unknown;
  /** When the request arrived and when its answer was sent (ms since the epoch). */
  receivedAt?: number;
  answeredAt?: number;
}

export interface FakeReply {
  status: number;
  body?: unknown;
  headers?: Record<string, string>;
}

export type FakeRoute = (request: RecordedRequest, match: RegExpExecArray) => FakeReply | Promise<FakeReply>;
