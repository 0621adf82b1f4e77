/**
 * A stand-in for the GitHub REST API on loopback, speaking its real paths, query parameters,
 * shapes and errors, for tests that point the app at it through the GitHub API address.
 *
 *   const github = await startFakeGitHub({ tokens: ['ghp_test'], login: 'ada' });
 *   const repo = github.addRepo({ name: 'notes', autoInit: true });
 *   github.commitFiles('notes', { 'a.md': '# A' }, { message: 'From my phone' });
 *   ...
 *   await github.close();
 *
 * Every repository is a real bare git repository in a temporary folder, so shas, trees,
 * commits, merges and comparisons are git's own. Answers the account endpoints (`/user`,
 * `/user/repos`) and the repository endpoints of `repoRoutes.ts`. Latency, failures and rate
 * limits can be injected; every request is recorded in `requests`. Answers carry CORS headers so
 * that a page of another origin can call it too.
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { createSecureServer, type ServerHttp2Session } from 'node:http2';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { GitStore, type Person } from './gitStore';
import { fail, REPO_ROUTES, type RepoContext } from './repoRoutes';
import type { FakeReply, FakeRepo, FakeRoute, RecordedRequest } from './types';

export type { FakeReply, FakeRepo, FakeRoute, RecordedRequest } from './types';

export interface FakeGitHubOptions {
  /** Tokens accepted; default ["ghp_test_token"]. */
  tokens?: string[];
  login?: string;
  /** Delay before every answer, in ms. Default 0. */
  delayMs?: number;
  /**
   * HTTPS with HTTP/2, as GitHub serves it (a browser then multiplexes instead of keeping six
   * connections), under a throwaway self-signed certificate that clients must accept. Default false.
   */
  http2?: boolean;
}

export interface CommitOptions {
  branch?: string;
  message?: string;
  /** Default: someone other than the signed-in user ("Other Device"). */
  author?: string;
}

export interface FakeCommit {
  sha: string;
  message: string;
  parents: string[];
  files: { filename: string; status: string }[];
}

export interface FakeGitHub {
  /** Base URL of the API, e.g. http://127.0.0.1:41234 */
  url: string;
  login: string;
  avatarUrl: string;
  repos: FakeRepo[];
  requests: RecordedRequest[];
  /** CORS preflights answered (not in `requests`). */
  preflights: number;
  /** A new repository; one created with `autoInit` has its first commit once `ready` settles. */
  addRepo(repo: Partial<Omit<FakeRepo, 'store' | 'json' | 'ready'>> & { name: string }): FakeRepo;
  repo(name: string): FakeRepo;
  /** Commits files (text, bytes, or null to delete) as one commit "from another device". */
  commitFiles(repo: string, files: Record<string, string | Uint8Array | null>, options?: CommitOptions): Promise<string>;
  /** A file's text at a branch or commit, or null when it does not exist. */
  readFile(repo: string, path: string, ref?: string): Promise<string | null>;
  /** Every file path at a branch or commit, sorted. */
  listFiles(repo: string, ref?: string): Promise<string[]>;
  /** Commits of a branch, newest first, each with its changed files. */
  commits(repo: string, ref?: string): Promise<FakeCommit[]>;
  /** The next `times` requests whose method and path match answer with `reply`. */
  failNext(method: string, path: string | RegExp, reply: FakeReply, times?: number): void;
  /** The next `times` requests answer 403 with no quota left until `resetInSeconds`. */
  rateLimitNext(times: number, resetInSeconds: number): void;
  route(method: string, pattern: RegExp, handler: FakeRoute): void;
  setDelay(ms: number): void;
  close(): Promise<void>;
}

const CORS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
  'access-control-allow-headers': 'authorization, content-type, accept, x-github-api-version, user-agent, if-none-match',
  'access-control-expose-headers': 'etag, link, location, x-github-request-id, x-ratelimit-remaining, x-ratelimit-reset, retry-after',
};

const AVATAR_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40"><rect width="40" height="40" fill="#5b8def"/><circle cx="20" cy="16" r="7" fill="#fff"/><rect x="9" y="26" width="22" height="12" rx="6" fill="#fff"/></svg>';

function send(res: ServerResponse, reply: FakeReply): void {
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

function selfSignedCertificate(): { key: string; cert: string } {
  const dir = mkdtempSync(join(tmpdir(), 'fake-github-tls-'));
  try {
    const [key, cert] = [join(dir, 'key.pem'), join(dir, 'cert.pem')];
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1'], { stdio: 'ignore' });
    return { key: readFileSync(key, 'utf8'), cert: readFileSync(cert, 'utf8') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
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
  const failures: { method: string; path: string | RegExp; reply: FakeReply; times: number }[] = [];
  let clock = Date.parse('2025-01-01T00:00:00Z');
  const now = () => new Date((clock += 1000)).toISOString().replace('.000Z', 'Z');
  const person = (name: string): Person => ({ name, email: `${name.replace(/\s+/g, '-').toLowerCase()}@users.noreply.github.com`, date: now() });

  const repoJson = (repo: FakeRepo) => ({
    id: Math.abs([...`${repo.owner}/${repo.name}`].reduce((h, c) => (h * 31 + c.charCodeAt(0)) | 0, 7)),
    node_id: `R_${repo.name}`,
    name: repo.name,
    full_name: `${repo.owner}/${repo.name}`,
    private: repo.private,
    visibility: repo.private ? 'private' : 'public',
    owner: { login: repo.owner, id: 1, type: 'User', avatar_url: fake.avatarUrl, url: `${fake.url}/users/${repo.owner}` },
    html_url: `https://github.com/${repo.owner}/${repo.name}`,
    description: repo.description,
    fork: false,
    url: `${fake.url}/repos/${repo.owner}/${repo.name}`,
    default_branch: repo.defaultBranch,
    created_at: repo.createdAt,
    updated_at: repo.updatedAt,
    pushed_at: repo.pushedAt,
    size: 0,
    permissions: { admin: true, maintain: true, push: true, triage: true, pull: true },
  });

  const findRepo = (name: string) => {
    const repo = fake.repos.find((r) => r.name === name || `${r.owner}/${r.name}` === name);
    if (!repo) throw new Error(`No such repository: ${name}`);
    return repo;
  };

  const fake: FakeGitHub = {
    url: '',
    login,
    avatarUrl: '',
    repos: [],
    requests: [],
    preflights: 0,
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
        truncateTrees: false,
        ...partial,
        store: new GitStore(),
        json: () => repoJson(repo),
        ready: Promise.resolve(''),
      };
      fake.repos.push(repo);
      if (repo.autoInit) {
        repo.ready = fake.commitFiles(repo.name, { 'README.md': `# ${repo.name}\n\n${repo.description ?? ''}\n` }, { branch: repo.defaultBranch, message: 'Initial commit', author: login });
      }
      return repo;
    },
    repo: findRepo,
    async commitFiles(name, files, opts = {}) {
      const repo = findRepo(name);
      const branch = opts.branch ?? repo.defaultBranch;
      const head = repo.store.branchSha(branch);
      const base = head ? await repo.store.treeOf(head) : null;
      const changes = Object.entries(files).map(([path, content]) => ({
        path,
        sha: content === null ? null : repo.store.writeBlob(typeof content === 'string' ? Buffer.from(content, 'utf8') : Buffer.from(content)),
      }));
      const tree = await repo.store.writeTree(base, changes);
      const commit = repo.store.writeCommit(tree, head ? [head] : [], opts.message ?? 'Edit from another device', person(opts.author ?? 'Other Device'));
      repo.store.updateBranch(branch, commit, head);
      return commit;
    },
    async readFile(name, path, ref) {
      const repo = findRepo(name);
      const commit = repo.store.resolve(ref ?? repo.defaultBranch);
      const entry = commit ? await repo.store.entryAt(commit, path) : null;
      if (!entry || entry.type !== 'blob') return null;
      return (await repo.store.object(entry.sha))!.data.toString('utf8');
    },
    async listFiles(name, ref) {
      const repo = findRepo(name);
      const commit = repo.store.resolve(ref ?? repo.defaultBranch);
      if (!commit) return [];
      return (await repo.store.tree(await repo.store.treeOf(commit), true))
        .filter((item) => item.type === 'blob')
        .map((item) => item.path)
        .sort();
    },
    async commits(name, ref) {
      const repo = findRepo(name);
      const start = repo.store.resolve(ref ?? repo.defaultBranch);
      if (!start) return [];
      const shas = repo.store.log(start, undefined, 0, 1000);
      return Promise.all(
        shas.map(async (sha) => {
          const commit = (await repo.store.commit(sha))!;
          return { sha, message: commit.message, parents: commit.parents, files: repo.store.diff(commit.parents[0] ?? null, sha) };
        }),
      );
    },
    failNext(method, path, reply, times = 1) {
      failures.push({ method: method.toUpperCase(), path, reply, times });
    },
    rateLimitNext(times, resetInSeconds) {
      const reset = String(Math.floor(Date.now() / 1000) + resetInSeconds);
      failures.push({
        method: '*',
        path: /.*/,
        times,
        reply: {
          ...fail(403, 'API rate limit exceeded for user ID 1.'),
          headers: { 'x-ratelimit-limit': '5000', 'x-ratelimit-remaining': '0', 'x-ratelimit-reset': reset },
        },
      });
    },
    route(method, pattern, handler) {
      routes.unshift({ method: method.toUpperCase(), pattern, handler });
    },
    setDelay(ms) {
      delayMs = ms;
    },
    close: () =>
      new Promise((resolve) => {
        for (const repo of fake.repos) repo.store.close();
        if ('closeAllConnections' in server) server.closeAllConnections();
        for (const session of sessions) session.destroy();
        server.close(() => resolve());
      }),
  };

  const unauthorized: FakeReply = fail(401, 'Bad credentials');
  const authorized = (req: RecordedRequest) => tokens.has(tokenOf(req.authorization) ?? '');

  fake.route('GET', /^\/user$/, (req) => {
    if (!authorized(req)) return unauthorized;
    return { status: 200, body: { login, id: 1, type: 'User', name: 'Octo User', avatar_url: fake.avatarUrl, html_url: `https://github.com/${login}` } };
  });

  fake.route('GET', /^\/user\/repos$/, (req) => {
    if (!authorized(req)) return unauthorized;
    const sort = req.query.sort ?? 'full_name';
    const direction = req.query.direction ?? (sort === 'full_name' ? 'asc' : 'desc');
    const perPage = Math.min(Number(req.query.per_page ?? 30), 100);
    const page = Math.max(Number(req.query.page ?? 1), 1);
    const key = (r: FakeRepo) =>
      sort === 'updated' ? r.updatedAt : sort === 'created' ? r.createdAt : sort === 'pushed' ? r.pushedAt : `${r.owner}/${r.name}`.toLowerCase();
    const sorted = [...fake.repos].sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
    if (direction === 'desc') sorted.reverse();
    return { status: 200, body: sorted.slice((page - 1) * perPage, page * perPage).map(repoJson) };
  });

  fake.route('POST', /^\/user\/repos$/, async (req) => {
    if (!authorized(req)) return unauthorized;
    const body = (req.body ?? {}) as Record<string, unknown>;
    const name = typeof body.name === 'string' ? body.name : '';
    const invalid = (field: Record<string, unknown>): FakeReply => ({
      status: 422,
      body: { message: 'Repository creation failed.', errors: [{ resource: 'Repository', field: 'name', ...field }], documentation_url: 'https://docs.github.com/rest', status: '422' },
    });
    if (!name) return invalid({ code: 'missing_field' });
    if (fake.repos.some((r) => r.owner === login && r.name.toLowerCase() === name.toLowerCase())) {
      return invalid({ code: 'custom', message: 'name already exists on this account' });
    }
    const repo = fake.addRepo({
      name,
      private: body.private === true,
      description: typeof body.description === 'string' ? body.description : null,
      autoInit: body.auto_init === true,
    });
    await repo.ready;
    return { status: 201, body: repoJson(repo), headers: { location: `${fake.url}/repos/${login}/${name}` } };
  });

  fake.route('*', /^\/repos\/([^/]+)\/([^/]+)(\/.*)?$/, async (req, match) => {
    if (!authorized(req)) return unauthorized;
    const repo = fake.repos.find((r) => r.owner === decodeURIComponent(match[1]) && r.name === decodeURIComponent(match[2]));
    if (!repo) return fail(404, 'Not Found');
    const rest = match[3] ?? '';
    const ctx: RepoContext = { repo, store: repo.store, base: fake.url, login, committer: () => person(login) };
    for (const route of REPO_ROUTES) {
      const m = route.method === req.method ? route.pattern.exec(rest) : null;
      if (m) return route.handler(ctx, req, m);
    }
    return fail(404, 'Not Found');
  });

  const handle = async (req: IncomingMessage, res: ServerResponse) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const method = (req.method ?? 'GET').toUpperCase();
    if (method === 'OPTIONS') {
      fake.preflights += 1;
      res.writeHead(204, { ...CORS, 'access-control-max-age': '600' });
      res.end();
      return;
    }
    const receivedAt = Date.now();
    const recorded: RecordedRequest = {
      receivedAt,
      method,
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      authorization: req.headers.authorization,
      headers: req.headers,
      body: await readBody(req),
    };
    fake.requests.push(recorded);
    res.on('finish', () => (recorded.answeredAt = Date.now()));
    if (delayMs > 0) await new Promise((resolve) => setTimeout(resolve, delayMs));
    const failure = failures.findIndex(
      (f) => (f.method === '*' || f.method === method) && (typeof f.path === 'string' ? f.path === url.pathname : f.path.test(url.pathname)),
    );
    if (failure >= 0) {
      const entry = failures[failure];
      if (--entry.times <= 0) failures.splice(failure, 1);
      send(res, entry.reply);
      return;
    }
    if (method === 'GET' && url.pathname.startsWith('/avatars/')) {
      res.writeHead(200, { ...CORS, 'content-type': 'image/svg+xml' });
      res.end(AVATAR_SVG);
      return;
    }
    for (const route of routes) {
      const match = route.method === method || route.method === '*' ? route.pattern.exec(url.pathname) : null;
      if (!match) continue;
      try {
        send(res, await route.handler(recorded, match));
      } catch (error) {
        send(res, { status: 500, body: { message: String(error) } });
      }
      return;
    }
    send(res, fail(404, 'Not Found'));
  };

  const sessions = new Set<ServerHttp2Session>();
  // The HTTP/2 compatibility request and answer offer what `handle` uses of the HTTP/1 ones.
  const server = options.http2
    ? createSecureServer({ allowHTTP1: true, ...selfSignedCertificate() }, (req, res) => void handle(req as never, res as never)).on('session', (session) => {
        sessions.add(session);
        session.on('close', () => sessions.delete(session));
      })
    : createServer(handle);

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  fake.url = `${options.http2 ? 'https' : 'http'}://127.0.0.1:${(server.address() as AddressInfo).port}`;
  fake.avatarUrl = `${fake.url}/avatars/${login}.png`;
  return fake;
}
