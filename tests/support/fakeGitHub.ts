/**
 * A stand-in for the GitHub REST API on loopback, speaking its real paths, query parameters,
 * shapes and errors, for tests that point Octokit at it through `baseUrl`.
 *
 *   const github = await startFakeGitHub({ token: 'ghp_test', login: 'ada' });
 *   github.addRepo({ name: 'notes', private: true, updatedAt: '2025-01-02T00:00:00Z' });
 *   ... Octokit({ auth: 'ghp_test', baseUrl: github.url }) ...
 *   await github.close();
 *
 * Answers `GET /user`, `GET /user/repos` (sort, direction, per_page, page) and `POST /user/repos`;
 * later suites add routes with `route()`. Every request is recorded in `requests`. Answers carry
 * CORS headers so that a page of another loopback origin can call it too.
 */
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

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
}

export interface RecordedRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  authorization: string | undefined;
  body: unknown;
}

export interface FakeReply {
  status: number;
  body?: unknown;
  headers?: Record<string, string>;
}

export type FakeRoute = (request: RecordedRequest, match: RegExpExecArray) => FakeReply | Promise<FakeReply>;

export interface FakeGitHubOptions {
  /** Tokens accepted; default ["ghp_test_token"]. */
  tokens?: string[];
  login?: string;
  /** Delay before every answer, in ms (to see loading states). Default 0. */
  delayMs?: number;
}

export interface FakeGitHub {
  /** Base URL for Octokit, e.g. http://127.0.0.1:41234 */
  url: string;
  login: string;
  avatarUrl: string;
  repos: FakeRepo[];
  requests: RecordedRequest[];
  addRepo(repo: Partial<FakeRepo> & { name: string }): FakeRepo;
  /** Makes the next request of that method and path answer with `reply`. */
  failNext(method: string, path: string, reply: FakeReply): void;
  route(method: string, pattern: RegExp, handler: FakeRoute): void;
  setDelay(ms: number): void;
  close(): Promise<void>;
}

const CORS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
  'access-control-allow-headers': 'authorization, content-type, accept, x-github-api-version, user-agent, if-none-match',
  'access-control-expose-headers': 'etag, link, location, x-github-request-id, x-ratelimit-remaining',
};

const DOCS = 'https://docs.github.com/rest';
const AVATAR_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40"><rect width="40" height="40" fill="#5b8def"/><circle cx="20" cy="16" r="7" fill="#fff"/><rect x="9" y="26" width="22" height="12" rx="6" fill="#fff"/></svg>';

function json(res: ServerResponse, reply: FakeReply): void {
  const body = reply.body === undefined ? '' : JSON.stringify(reply.body);
  res.writeHead(reply.status, { ...CORS, 'content-type': 'application/json; charset=utf-8', ...reply.headers });
  res.end(body);
}

async function readBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  const text = Buffer.concat(chunks).toString('utf8');
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function tokenOf(authorization: string | undefined): string | null {
  const match = /^(?:token|bearer)\s+(.+)$/i.exec(authorization ?? '');
  return match ? match[1].trim() : null;
}

export async function startFakeGitHub(options: FakeGitHubOptions = {}): Promise<FakeGitHub> {
  const tokens = new Set(options.tokens ?? ['ghp_test_token']);
  const login = options.login ?? 'octo-user';
  let delayMs = options.delayMs ?? 0;
  const routes: { method: string; pattern: RegExp; handler: FakeRoute }[] = [];
  const failures: { method: string; path: string; reply: FakeReply }[] = [];
  let clock = Date.parse('2025-01-01T00:00:00Z');
  const now = () => new Date((clock += 1000)).toISOString().replace('.000Z', 'Z');

  const repoJson = (repo: FakeRepo, base: string) => ({
    id: Math.abs([...`${repo.owner}/${repo.name}`].reduce((h, c) => (h * 31 + c.charCodeAt(0)) | 0, 7)),
    node_id: `R_${repo.name}`,
    name: repo.name,
    full_name: `${repo.owner}/${repo.name}`,
    private: repo.private,
    visibility: repo.private ? 'private' : 'public',
    owner: { login: repo.owner, id: 1, type: 'User', avatar_url: fake.avatarUrl, url: `${base}/users/${repo.owner}` },
    html_url: `https://github.com/${repo.owner}/${repo.name}`,
    description: repo.description,
    fork: false,
    url: `${base}/repos/${repo.owner}/${repo.name}`,
    default_branch: repo.defaultBranch,
    created_at: repo.createdAt,
    updated_at: repo.updatedAt,
    pushed_at: repo.pushedAt,
    permissions: { admin: true, maintain: true, push: true, triage: true, pull: true },
  });

  const fake: FakeGitHub = {
    url: '',
    login,
    avatarUrl: '',
    repos: [],
    requests: [],
    addRepo(partial) {
      const stamp = now();
      const repo: FakeRepo = {
        owner: login,
        private: false,
        description: null,
        defaultBranch: 'main',
        createdAt: stamp,
        updatedAt: stamp,
        pushedAt: stamp,
        autoInit: false,
        ...partial,
      };
      fake.repos.push(repo);
      return repo;
    },
    failNext(method, path, reply) {
      failures.push({ method: method.toUpperCase(), path, reply });
    },
    route(method, pattern, handler) {
      routes.unshift({ method: method.toUpperCase(), pattern, handler });
    },
    setDelay(ms) {
      delayMs = ms;
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };

  const unauthorized: FakeReply = { status: 401, body: { message: 'Bad credentials', documentation_url: DOCS, status: '401' } };

  fake.route('GET', /^\/user$/, (req) => {
    if (!tokens.has(tokenOf(req.authorization) ?? '')) return unauthorized;
    return { status: 200, body: { login, id: 1, type: 'User', name: 'Octo User', avatar_url: fake.avatarUrl, html_url: `https://github.com/${login}` } };
  });

  fake.route('GET', /^\/user\/repos$/, (req) => {
    if (!tokens.has(tokenOf(req.authorization) ?? '')) return unauthorized;
    const sort = req.query.sort ?? 'full_name';
    const direction = req.query.direction ?? (sort === 'full_name' ? 'asc' : 'desc');
    const perPage = Math.min(Number(req.query.per_page ?? 30), 100);
    const page = Math.max(Number(req.query.page ?? 1), 1);
    const key = (r: FakeRepo) =>
      sort === 'updated' ? r.updatedAt : sort === 'created' ? r.createdAt : sort === 'pushed' ? r.pushedAt : `${r.owner}/${r.name}`.toLowerCase();
    const sorted = [...fake.repos].sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
    if (direction === 'desc') sorted.reverse();
    const slice = sorted.slice((page - 1) * perPage, page * perPage);
    return { status: 200, body: slice.map((r) => repoJson(r, fake.url)) };
  });

  fake.route('POST', /^\/user\/repos$/, (req) => {
    if (!tokens.has(tokenOf(req.authorization) ?? '')) return unauthorized;
    const body = (req.body ?? {}) as Record<string, unknown>;
    const name = typeof body.name === 'string' ? body.name : '';
    if (!name) {
      return { status: 422, body: { message: 'Repository creation failed.', errors: [{ resource: 'Repository', code: 'missing_field', field: 'name' }], documentation_url: DOCS, status: '422' } };
    }
    if (fake.repos.some((r) => r.owner === login && r.name.toLowerCase() === name.toLowerCase())) {
      return {
        status: 422,
        body: {
          message: 'Repository creation failed.',
          errors: [{ resource: 'Repository', code: 'custom', field: 'name', message: 'name already exists on this account' }],
          documentation_url: DOCS,
          status: '422',
        },
      };
    }
    const repo = fake.addRepo({
      name,
      private: body.private === true,
      description: typeof body.description === 'string' ? body.description : null,
      autoInit: body.auto_init === true,
    });
    return { status: 201, body: repoJson(repo, fake.url), headers: { location: `${fake.url}/repos/${login}/${name}` } };
  });

  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const method = (req.method ?? 'GET').toUpperCase();
    if (method === 'OPTIONS') {
      res.writeHead(204, { ...CORS, 'access-control-max-age': '600' });
      res.end();
      return;
    }
    const recorded: RecordedRequest = {
      method,
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      authorization: req.headers.authorization,
      body: await readBody(req),
    };
    fake.requests.push(recorded);
    if (delayMs > 0) await new Promise((resolve) => setTimeout(resolve, delayMs));
    const failure = failures.findIndex((f) => f.method === method && f.path === url.pathname);
    if (failure >= 0) {
      json(res, failures.splice(failure, 1)[0].reply);
      return;
    }
    if (method === 'GET' && url.pathname.startsWith('/avatars/')) {
      res.writeHead(200, { ...CORS, 'content-type': 'image/svg+xml' });
      res.end(AVATAR_SVG);
      return;
    }
    for (const route of routes) {
      const match = route.method === method ? route.pattern.exec(url.pathname) : null;
      if (!match) continue;
      try {
        json(res, await route.handler(recorded, match));
      } catch (error) {
        json(res, { status: 500, body: { message: String(error) } });
      }
      return;
    }
    json(res, { status: 404, body: { message: 'Not Found', documentation_url: DOCS, status: '404' } });
  });

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  fake.url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  fake.avatarUrl = `${fake.url}/avatars/${login}.png`;
  return fake;
}
