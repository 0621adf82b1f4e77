/**
 * A stand-in for the hosted web service on loopback: the sign-in with GitHub (a page navigation
 * answered by a redirect that sets the `github_token` cookie and carries the token in the
 * return address's fragment, plus a session cookie; or, given a loopback `redirect_uri` as the
 * desktop app sends, a redirect there with `github_token` and `state` in the query), the journal digest (config GET and POST,
 * test), sharing by e-mail, the administrators' endpoints (granted only to a session cookie of an
 * administrator; the `x-github-username` header alone proves nothing), the Claude proxy (the AI
 * stand-in's handler) and the sign-in service's sign-out. Every request is recorded.
 *
 *   const service = await startWebService({ admins: ['octo'] });
 *   ... requests to service.url, or mount webServiceHandler(service.state) in a dev server ...
 *   await service.close();
 */
import { randomUUID } from 'node:crypto';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { aiProvidersHandler, createAIProvidersState, type AIProvidersState } from './aiProviders';

export interface RecordedServiceRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  body: unknown;
}

export interface StandInUser {
  id: string;
  username: string;
  name: string | null;
  email: string | null;
  avatar_url: string | null;
  last_login_at: string;
  created_at: string;
}

export interface WebServiceState {
  requests: RecordedServiceRequest[];
  /** The login the next sign-in belongs to, and the token it hands over. */
  signIn: { username: string; token: string };
  /** Origins the sign-in may send the browser back to (beside the request's own). */
  returnOrigins: string[];
  admins: Set<string>;
  /** Session cookie value to login. */
  sessions: Map<string, string>;
  digest: Map<string, Record<string, unknown>>;
  users: StandInUser[];
  /** Answer the next request of this path with this status and body. */
  failures: Map<string, { status: number; body?: unknown }>;
  ai: AIProvidersState;
}

const SESSION_COOKIE = 'scrivlo_session';

export function createWebServiceState(options: { admins?: string[]; users?: StandInUser[] } = {}): WebServiceState {
  return {
    requests: [],
    signIn: { username: 'octo', token: 'gho_standin_token' },
    returnOrigins: [],
    admins: new Set(options.admins ?? []),
    sessions: new Map(),
    digest: new Map(),
    users: options.users ?? [],
    failures: new Map(),
    ai: createAIProvidersState(),
  };
}

function json(res: ServerResponse, status: number, body: unknown, headers: Record<string, string> = {}) {
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(body === undefined ? '' : JSON.stringify(body));
}

function cookies(req: IncomingMessage): Map<string, string> {
  const jar = new Map<string, string>();
  for (const pair of (req.headers.cookie ?? '').split(/;\s*/)) {
    const eq = pair.indexOf('=');
    if (eq > 0) jar.set(pair.slice(0, eq), decodeURIComponent(pair.slice(eq + 1)));
  }
  return jar;
}

async function readJson(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  const text = Buffer.concat(chunks).toString('utf8');
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** The login a digest request speaks for: its token, from the header or the body. */
function tokenOf(req: IncomingMessage, body: unknown): string | null {
  const header = req.headers['x-github-token'];
  if (typeof header === 'string' && header) return header;
  const fromBody = body && typeof body === 'object' ? (body as { github_token?: unknown }).github_token : undefined;
  return typeof fromBody === 'string' && fromBody ? fromBody : null;
}

/** Answers one request; false when the path is none of the service's. */
export function webServiceHandler(state: WebServiceState) {
  const proxy = aiProvidersHandler(state.ai);
  return async (req: IncomingMessage, res: ServerResponse): Promise<boolean> => {
    const url = new URL(req.url ?? '/', 'http://stand-in');
    const path = url.pathname;
    if (path === '/api/ai/proxy') return proxy(req, res);
    if (!path.startsWith('/api/') && !path.startsWith('/auth/v1/')) return false;
    const origin = req.headers.origin;
    const cors: Record<string, string> = origin
      ? { 'Access-Control-Allow-Origin': origin, 'Access-Control-Allow-Credentials': 'true', Vary: 'Origin' }
      : {};
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
        'Access-Control-Allow-Headers': 'content-type, x-github-token, x-github-username, authorization, apikey, x-client-info, x-supabase-api-version',
      });
      res.end();
      return true;
    }
    const body = req.method === 'GET' ? null : await readJson(req);
    const headers = Object.fromEntries(Object.entries(req.headers).map(([k, v]) => [k, Array.isArray(v) ? v.join(', ') : (v ?? '')]));
    state.requests.push({ method: req.method ?? '', path, query: Object.fromEntries(url.searchParams), headers, body });

    const failure = state.failures.get(path);
    if (failure) {
      state.failures.delete(path);
      json(res, failure.status, failure.body, cors);
      return true;
    }

    if (path === '/api/auth/github' && url.searchParams.has('redirect_uri')) {
      // The desktop app's loopback listener (RFC 8252): this computer only, any port.
      let target: URL;
      try {
        target = new URL(url.searchParams.get('redirect_uri') ?? '');
      } catch {
        json(res, 400, { error: 'redirect_uri is not an address' });
        return true;
      }
      if (target.protocol !== 'http:' || (target.hostname !== '127.0.0.1' && target.hostname !== 'localhost') || target.username || target.password) {
        json(res, 400, { error: 'redirect_uri must be a loopback address' });
        return true;
      }
      target.searchParams.set('github_token', state.signIn.token);
      target.searchParams.set('state', url.searchParams.get('state') ?? '');
      res.writeHead(302, { Location: target.toString(), 'Cache-Control': 'no-store' });
      res.end();
      return true;
    }

    if (path === '/api/auth/github') {
      const returnTo = url.searchParams.get('return_to') ?? '';
      let target: URL;
      try {
        target = new URL(returnTo);
      } catch {
        json(res, 400, { error: 'return_to is missing' });
        return true;
      }
      // Only the app's own addresses: anything else would hand the token to a stranger.
      const host = req.headers.host ? `http://${req.headers.host}` : '';
      if (target.origin !== host && !state.returnOrigins.includes(target.origin)) {
        json(res, 400, { error: 'return_to is not an address of the app' });
        return true;
      }
      const session = randomUUID();
      state.sessions.set(session, state.signIn.username);
      target.hash = `github_token=${encodeURIComponent(state.signIn.token)}`;
      res.writeHead(302, {
        Location: target.toString(),
        'Set-Cookie': [
          `github_token=${encodeURIComponent(state.signIn.token)}; Path=/; SameSite=Lax`,
          `${SESSION_COOKIE}=${session}; Path=/; HttpOnly; SameSite=Lax`,
        ],
      });
      res.end();
      return true;
    }

    if (path === '/api/digest/config') {
      const token = tokenOf(req, body);
      if (!token) return json(res, 401, { error: 'Missing GitHub token' }, cors), true;
      if (req.method === 'GET') return json(res, 200, { config: state.digest.get(token) ?? null }, cors), true;
      const input = body as Record<string, unknown>;
      state.digest.set(token, { enabled: input.enabled, email: input.email, preferred_hour: input.preferred_hour, timezone: input.timezone });
      return json(res, 200, { ok: true }, cors), true;
    }

    if (path === '/api/digest/test') {
      const token = tokenOf(req, body);
      const config = token ? state.digest.get(token) : undefined;
      if (!config) return json(res, 400, { error: 'No digest configured' }, cors), true;
      return json(res, 200, { status: 'sent', debug: { email_sent_to: config.email } }, cors), true;
    }

    if (path === '/api/share') {
      const input = (body ?? {}) as Record<string, unknown>;
      if (typeof input.to !== 'string' || !/^[^@\s]+@[^@\s]+$/.test(input.to)) return json(res, 400, { error: 'Invalid recipient address' }, cors), true;
      return json(res, 200, { ok: true }, cors), true;
    }

    if (path === '/api/admin/stats' || path === '/api/admin/users') {
      const session = cookies(req).get(SESSION_COOKIE);
      const login = session ? state.sessions.get(session) : undefined;
      if (!login || !state.admins.has(login)) return json(res, 403, { error: 'Forbidden' }, cors), true;
      if (path === '/api/admin/stats') return json(res, 200, { total_users: state.users.length }, cors), true;
      return json(res, 200, state.users, cors), true;
    }

    if (path === '/auth/v1/logout') {
      res.writeHead(204, cors);
      res.end();
      return true;
    }

    json(res, 404, { error: 'Not found' }, cors);
    return true;
  };
}

export interface WebService {
  url: string;
  state: WebServiceState;
  close(): Promise<void>;
}

export async function startWebService(options: { admins?: string[]; users?: StandInUser[] } = {}): Promise<WebService> {
  const state = createWebServiceState(options);
  const handle = webServiceHandler(state);
  const server = createServer((req, res) => {
    handle(req, res)
      .then((handled) => {
        if (!handled) res.writeHead(404).end('not found');
      })
      .catch((error: unknown) => {
        if (!res.headersSent) res.writeHead(500);
        res.end(String(error));
      });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    state,
    close: () =>
      new Promise<void>((resolve) => {
        for (const held of state.ai.held) held.destroy();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
