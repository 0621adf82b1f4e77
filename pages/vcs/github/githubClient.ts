// GitHub REST requests of a GitHub vault: one header set, failures as `GitHubError` with the
// status, and what GitHub says about the rate limit.

import { base64ToBytes } from '../../bridge/base64';

export const DEFAULT_GITHUB_API_URL = 'https://api.github.com';

/** A failed answer (status 400 or above, or 304) or a request that never got one (status 0). */
export class GitHubError extends Error {
  constructor(
    message: string,
    readonly status: number,
    /** When the quota is back, for a rate-limited answer (ms since the epoch). */
    readonly rateLimitResetAt: number | null = null,
  ) {
    super(message);
    this.name = 'GitHubError';
  }
}

export const statusOf = (error: unknown): number => (error instanceof GitHubError ? error.status : -1);

/** "token {token}", or "bearer {token}" for a token of three dot-separated parts (a JWT). */
export function authorizationFor(token: string): string {
  return token.split('.').length === 3 ? `bearer ${token}` : `token ${token}`;
}

/** A repository path for a request address: every segment percent-encoded on its own. */
export function encodePath(path: string): string {
  return path.split('/').map(encodeURIComponent).join('/');
}

export interface RequestOptions {
  query?: Record<string, string | number | undefined>;
  body?: unknown;
  /** Ask for a fresh answer, never a cached one (branch heads, the read before a retried write). */
  fresh?: boolean;
}

/** The quota is used up (or GitHub asks to slow down): when to try again, or null when not so. */
function rateLimitReset(status: number, headers: Headers): number | null {
  if (status !== 403 && status !== 429) return null;
  const retryAfter = headers.get('retry-after');
  if (retryAfter && Number.isFinite(Number(retryAfter))) return Date.now() + Number(retryAfter) * 1000;
  const reset = headers.get('x-ratelimit-reset');
  if (headers.get('x-ratelimit-remaining') === '0' && reset) return Number(reset) * 1000;
  if (status === 429) return Date.now() + 60_000;
  return null;
}

export class GitHubClient {
  constructor(
    private readonly token: string,
    readonly baseUrl: string,
    readonly owner: string,
    readonly repo: string,
  ) {}

  /** `path` is relative to /repos/{owner}/{repo} ("" for the repository itself). */
  repoRequest<T>(method: string, path: string, options: RequestOptions = {}): Promise<T> {
    return this.request<T>(method, `/repos/${encodeURIComponent(this.owner)}/${encodeURIComponent(this.repo)}${path}`, options);
  }

  async request<T>(method: string, path: string, options: RequestOptions = {}): Promise<T> {
    const url = new URL(this.baseUrl.replace(/\/+$/, '') + path);
    for (const [key, value] of Object.entries(options.query ?? {})) {
      if (value !== undefined) url.searchParams.set(key, String(value));
    }
    const headers: Record<string, string> = {
      Authorization: authorizationFor(this.token),
      Accept: 'application/vnd.github.v3+json',
    };
    if (options.body !== undefined) headers['Content-Type'] = 'application/json';
    if (options.fresh) headers['If-None-Match'] = '';
    let response: Response;
    try {
      response = await fetch(url, {
        method,
        headers,
        body: options.body === undefined ? undefined : JSON.stringify(options.body),
        // The browser's HTTP cache would otherwise answer a fresh read from an older ETag.
        cache: options.fresh ? 'no-store' : 'default',
      });
    } catch (error) {
      // The message of a network failure never carries the token: only the address is named.
      throw new GitHubError(`Could not reach GitHub (${url.host}): ${error instanceof Error ? error.message : String(error)}`, 0);
    }
    if (response.status >= 400 || response.status === 304) {
      let message = `GitHub request failed with status ${response.status}`;
      try {
        const data = (await response.json()) as { message?: unknown };
        if (typeof data.message === 'string' && data.message) message = `${data.message} (${response.status})`;
      } catch {
        // No JSON body: keep the status text.
      }
      throw new GitHubError(message, response.status, rateLimitReset(response.status, response.headers));
    }
    if (response.status === 204) return undefined as T;
    const text = await response.text();
    return (text ? JSON.parse(text) : undefined) as T;
  }
}

/**
 * The GitHub API address to use: the setting, or GitHub's own when it is empty. Only https
 * addresses are taken, and plain http only on this computer (loopback), so the token never
 * travels unencrypted.
 */
export function normalizeApiUrl(setting: string | null | undefined): string {
  const text = (setting ?? '').trim().replace(/\/+$/, '');
  if (!text) return DEFAULT_GITHUB_API_URL;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`The GitHub API address is not a valid address: ${text}`);
  }
  const loopback = ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && loopback)) {
    throw new Error('The GitHub API address must start with https://');
  }
  if (url.username || url.password || url.search || url.hash) throw new Error('The GitHub API address must be a plain address');
  return text;
}

const utf8 = new TextDecoder();

/** Text of a Base64 (line feeds allowed) or otherwise encoded GitHub content. */
export function decodeContent(content: string, encoding: string | undefined): string {
  return encoding === 'base64' ? utf8.decode(base64ToBytes(content.replace(/\n/g, ''))) : content;
}
