/**
 * The repository endpoints of the GitHub REST API the program uses, answered from a real git
 * repository: refs, commits, trees, blobs, contents, commit lists, branches, merges, compare.
 */
import { GitStoreError, type CommitInfo, type GitStore, type Person } from './gitStore';
import type { FakeReply, FakeRepo, RecordedRequest } from './types';

const DOCS = 'https://docs.github.com/rest';
/** Files above this come back from the contents read without their content, as GitHub does. */
const CONTENT_LIMIT = 1024 * 1024;

export const fail = (status: number, message: string): FakeReply => ({ status, body: { message, documentation_url: DOCS, status: String(status) } });

type Body = Record<string, unknown>;

export interface RepoContext {
  repo: FakeRepo;
  store: GitStore;
  base: string;
  login: string;
  /** Who commits through the API. */
  committer(): Person;
}

/** Base64 wrapped at 60 characters with line feeds, as GitHub sends file and blob contents. */
export function wrappedBase64(data: Buffer): string {
  return (data.toString('base64').match(/.{1,60}/g) ?? []).join('\n') + (data.length ? '\n' : '');
}

function commitJson(ctx: RepoContext, c: CommitInfo) {
  const url = `${ctx.base}/repos/${ctx.repo.owner}/${ctx.repo.name}`;
  const user = (p: Person) => (p.name === ctx.login ? { login: ctx.login, id: 1, type: 'User' } : null);
  return {
    sha: c.sha,
    node_id: `C_${c.sha}`,
    url: `${url}/commits/${c.sha}`,
    commit: {
      message: c.message,
      tree: { sha: c.tree, url: `${url}/git/trees/${c.tree}` },
      author: c.author,
      committer: c.committer,
    },
    author: user(c.author),
    committer: user(c.committer),
    parents: c.parents.map((sha) => ({ sha, url: `${url}/commits/${sha}` })),
  };
}

function gitCommitJson(ctx: RepoContext, c: CommitInfo) {
  const url = `${ctx.base}/repos/${ctx.repo.owner}/${ctx.repo.name}/git`;
  return {
    sha: c.sha,
    url: `${url}/commits/${c.sha}`,
    message: c.message,
    tree: { sha: c.tree, url: `${url}/trees/${c.tree}` },
    author: c.author,
    committer: c.committer,
    parents: c.parents.map((sha) => ({ sha, url: `${url}/commits/${sha}` })),
  };
}

function decodePath(raw: string): string {
  return raw.split('/').map(decodeURIComponent).join('/');
}

function linkHeader(ctx: RepoContext, req: RecordedRequest, page: number, hasNext: boolean): Record<string, string> {
  if (!hasNext) return {};
  const query = new URLSearchParams({ ...req.query, page: String(page + 1) });
  return { link: `<${ctx.base}${req.path}?${query}>; rel="next"` };
}

/** The answer to a file write or delete: the new file (null for a delete) and the commit. */
async function contentWriteReply(ctx: RepoContext, status: number, path: string, commitSha: string) {
  const commit = (await ctx.store.commit(commitSha))!;
  const entry = await ctx.store.entryAt(commitSha, path);
  return {
    status,
    body: {
      content: entry ? { name: path.split('/').pop(), path, sha: entry.sha, size: entry.size, type: 'file' } : null,
      commit: gitCommitJson(ctx, commit),
    },
  };
}

/** Commits one change of one path on `branch` through the contents interface's rules. */
async function commitPath(ctx: RepoContext, branch: string, path: string, blob: string | null, message: string): Promise<string> {
  const { store } = ctx;
  const head = store.branchSha(branch);
  if (!head && !store.isEmpty()) throw new GitStoreError(404, `Branch ${branch} not found`);
  const parentTree = head ? await store.treeOf(head) : null;
  const tree = await store.writeTree(parentTree, [{ path, sha: blob }]);
  const who = ctx.committer();
  const commit = store.writeCommit(tree, head ? [head] : [], message, who);
  store.updateBranch(branch, commit, head);
  return commit;
}

export type RepoRoute = (ctx: RepoContext, req: RecordedRequest, match: RegExpExecArray) => FakeReply | Promise<FakeReply>;

function pageOf(req: RecordedRequest, fallback: number) {
  const perPage = Math.min(Math.max(Number(req.query.per_page ?? fallback), 1), 100);
  const page = Math.max(Number(req.query.page ?? 1), 1);
  return { perPage, page };
}

/** Each route's pattern matches the path after /repos/{owner}/{repo}. */
export const REPO_ROUTES: { method: string; pattern: RegExp; handler: RepoRoute }[] = [
  {
    method: 'GET',
    pattern: /^$/,
    handler: (ctx) => ({ status: 200, body: { ...ctx.repo.json(), size: ctx.store.sizeKb() } }),
  },
  {
    method: 'GET',
    pattern: /^\/git\/ref\/(.+)$/,
    handler: (ctx, _req, m) => {
      if (ctx.store.isEmpty()) return fail(409, 'Git Repository is empty.');
      const ref = `refs/${decodePath(m[1])}`;
      const sha = ref.startsWith('refs/heads/') ? ctx.store.branchSha(ref.slice(11)) : ctx.store.resolve(ref);
      if (!sha) return fail(404, 'Not Found');
      return { status: 200, body: { ref, node_id: `REF_${ref}`, object: { sha, type: 'commit' } } };
    },
  },
  {
    method: 'GET',
    pattern: /^\/git\/commits\/([0-9a-f]{40})$/,
    handler: async (ctx, _req, m) => {
      const commit = await ctx.store.commit(m[1]);
      return commit ? { status: 200, body: gitCommitJson(ctx, commit) } : fail(404, 'Not Found');
    },
  },
  {
    method: 'GET',
    pattern: /^\/git\/trees\/(.+)$/,
    handler: async (ctx, req, m) => {
      if (ctx.store.isEmpty()) return fail(409, 'Git Repository is empty.');
      const name = decodeURIComponent(m[1]);
      const sha = /^[0-9a-f]{40}$/.test(name) ? name : ctx.store.resolve(name);
      const object = sha ? await ctx.store.object(sha) : null;
      if (!sha || !object || (object.type !== 'tree' && object.type !== 'commit')) return fail(404, 'Not Found');
      const recursive = req.query.recursive !== undefined && req.query.recursive !== '0' && req.query.recursive !== 'false';
      const tree = await ctx.store.tree(object.type === 'commit' ? await ctx.store.treeOf(sha) : sha, recursive);
      const truncated = ctx.repo.truncateTrees;
      return { status: 200, body: { sha: name, tree: truncated ? tree.slice(0, Math.ceil(tree.length / 2)) : tree, truncated } };
    },
  },
  {
    method: 'POST',
    pattern: /^\/git\/trees$/,
    handler: async (ctx, req) => {
      const body = (req.body ?? {}) as Body;
      const items = Array.isArray(body.tree) ? (body.tree as Body[]) : [];
      const base = typeof body.base_tree === 'string' ? body.base_tree : null;
      const changes = items.map((item) => {
        const path = String(item.path);
        if (typeof item.content === 'string') return { path, sha: ctx.store.writeBlob(Buffer.from(item.content, 'utf8')), mode: String(item.mode ?? '100644') };
        return { path, sha: item.sha === null ? null : String(item.sha), mode: String(item.mode ?? '100644') };
      });
      try {
        const sha = await ctx.store.writeTree(base, changes);
        return { status: 201, body: { sha, tree: await ctx.store.tree(sha, false), truncated: false } };
      } catch {
        return fail(422, 'GitRPC::BadObjectState');
      }
    },
  },
  {
    method: 'POST',
    pattern: /^\/git\/commits$/,
    handler: async (ctx, req) => {
      const body = (req.body ?? {}) as Body;
      const parents = Array.isArray(body.parents) ? body.parents.map(String) : [];
      if (typeof body.tree !== 'string' || typeof body.message !== 'string') return fail(422, 'Invalid request.');
      try {
        const sha = ctx.store.writeCommit(body.tree, parents, body.message, ctx.committer());
        return { status: 201, body: gitCommitJson(ctx, (await ctx.store.commit(sha))!) };
      } catch {
        return fail(422, 'Tree SHA does not exist');
      }
    },
  },
  {
    method: 'GET',
    pattern: /^\/git\/blobs\/([0-9a-f]{40})$/,
    handler: async (ctx, _req, m) => {
      const object = await ctx.store.object(m[1]);
      if (!object || object.type !== 'blob') return fail(404, 'Not Found');
      return { status: 200, body: { sha: m[1], node_id: `B_${m[1]}`, size: object.data.length, content: wrappedBase64(object.data), encoding: 'base64' } };
    },
  },
  {
    method: 'POST',
    pattern: /^\/git\/blobs$/,
    handler: (ctx, req) => {
      const body = (req.body ?? {}) as Body;
      if (typeof body.content !== 'string') return fail(422, 'Invalid request.\n\n"content" wasn\'t supplied.');
      const data = body.encoding === 'base64' ? Buffer.from(body.content, 'base64') : Buffer.from(body.content, 'utf8');
      const sha = ctx.store.writeBlob(data);
      return { status: 201, body: { sha, url: `${ctx.base}/repos/${ctx.repo.owner}/${ctx.repo.name}/git/blobs/${sha}` } };
    },
  },
  {
    method: 'POST',
    pattern: /^\/git\/refs$/,
    handler: (ctx, req) => {
      const body = (req.body ?? {}) as Body;
      const ref = String(body.ref ?? '');
      if (!/^refs\/.+\/.+/.test(ref) || typeof body.sha !== 'string') return fail(422, 'Reference name must start with \'refs/\' and have at least two slashes.');
      if (ctx.store.resolve(ref)) return fail(422, 'Reference already exists');
      if (!ctx.store.resolve(body.sha)) return fail(422, 'Object does not exist');
      ctx.store.updateRef(ref, body.sha, null);
      return { status: 201, body: { ref, object: { sha: body.sha, type: 'commit' } } };
    },
  },
  {
    method: 'PATCH',
    pattern: /^\/git\/refs\/(.+)$/,
    handler: (ctx, req, m) => {
      const ref = `refs/${decodePath(m[1])}`;
      const body = (req.body ?? {}) as Body;
      const old = ctx.store.resolve(ref);
      if (!old) return fail(422, 'Reference does not exist');
      if (typeof body.sha !== 'string' || !ctx.store.resolve(body.sha)) return fail(422, 'Object does not exist');
      if (body.force !== true && !ctx.store.isAncestor(old, body.sha)) return fail(422, 'Update is not a fast forward');
      ctx.store.updateRef(ref, body.sha, old);
      return { status: 200, body: { ref, object: { sha: body.sha, type: 'commit' } } };
    },
  },
  {
    method: 'DELETE',
    pattern: /^\/git\/refs\/(.+)$/,
    handler: (ctx, _req, m) => {
      const ref = `refs/${decodePath(m[1])}`;
      if (!ctx.store.resolve(ref)) return fail(422, 'Reference does not exist');
      ctx.store.deleteRef(ref);
      return { status: 204 };
    },
  },
  {
    method: 'GET',
    pattern: /^\/contents\/?(.*)$/,
    handler: async (ctx, req, m) => {
      const path = decodePath(m[1]);
      if (ctx.store.isEmpty()) return fail(404, 'This repository is empty.');
      const commit = ctx.store.resolve(req.query.ref ?? ctx.repo.defaultBranch);
      if (!commit) return fail(404, `No commit found for the ref ${req.query.ref}`);
      const entry = path ? await ctx.store.entryAt(commit, path) : { path: '', type: 'tree' as const, sha: await ctx.store.treeOf(commit), mode: '040000' };
      if (!entry) return fail(404, 'Not Found');
      if (entry.type === 'tree') {
        const items = await ctx.store.tree(entry.sha, false);
        return {
          status: 200,
          body: items.map((item) => ({ name: item.path, path: path ? `${path}/${item.path}` : item.path, sha: item.sha, size: item.size ?? 0, type: item.type === 'tree' ? 'dir' : 'file' })),
        };
      }
      const object = (await ctx.store.object(entry.sha))!;
      const large = object.data.length > CONTENT_LIMIT;
      return {
        status: 200,
        body: {
          type: 'file',
          name: path.split('/').pop(),
          path,
          sha: entry.sha,
          size: object.data.length,
          encoding: large ? 'none' : 'base64',
          content: large ? '' : wrappedBase64(object.data),
        },
      };
    },
  },
  {
    method: 'PUT',
    pattern: /^\/contents\/(.+)$/,
    handler: async (ctx, req, m) => {
      const path = decodePath(m[1]);
      const body = (req.body ?? {}) as Body;
      if (typeof body.message !== 'string') return fail(422, 'Invalid request.\n\n"message" wasn\'t supplied.');
      if (typeof body.content !== 'string') return fail(422, 'Invalid request.\n\n"content" wasn\'t supplied.');
      const branch = typeof body.branch === 'string' ? body.branch : ctx.repo.defaultBranch;
      const head = ctx.store.branchSha(branch);
      if (!head && !ctx.store.isEmpty()) return fail(404, `Branch ${branch} not found`);
      const current = head ? await ctx.store.entryAt(head, path) : null;
      if (current && current.type !== 'blob') return fail(422, 'Invalid request.');
      if (current && typeof body.sha !== 'string') return fail(422, 'Invalid request.\n\n"sha" wasn\'t supplied.');
      if (current && body.sha !== current.sha) return fail(409, `${path} does not match ${body.sha}`);
      if (!current && typeof body.sha === 'string') return fail(422, `${path} does not match ${body.sha}`);
      const blob = ctx.store.writeBlob(Buffer.from(body.content, 'base64'));
      try {
        const commit = await commitPath(ctx, branch, path, blob, body.message);
        return contentWriteReply(ctx, current ? 200 : 201, path, commit);
      } catch (error) {
        if (error instanceof GitStoreError) return fail(error.status, error.message);
        return fail(409, 'Reference update failed');
      }
    },
  },
  {
    method: 'DELETE',
    pattern: /^\/contents\/(.+)$/,
    handler: async (ctx, req, m) => {
      const path = decodePath(m[1]);
      const body = (req.body ?? {}) as Body;
      const branch = typeof body.branch === 'string' ? body.branch : ctx.repo.defaultBranch;
      if (typeof body.message !== 'string') return fail(422, 'Invalid request.\n\n"message" wasn\'t supplied.');
      if (typeof body.sha !== 'string') return fail(422, 'Invalid request.\n\n"sha" wasn\'t supplied.');
      const head = ctx.store.branchSha(branch);
      if (!head) return fail(404, `Branch ${branch} not found`);
      const current = await ctx.store.entryAt(head, path);
      if (!current || current.type !== 'blob') return fail(404, 'Not Found');
      if (body.sha !== current.sha) return fail(409, `${path} does not match ${body.sha}`);
      try {
        const commit = await commitPath(ctx, branch, path, null, body.message);
        return contentWriteReply(ctx, 200, path, commit);
      } catch {
        return fail(409, 'Reference update failed');
      }
    },
  },
  {
    method: 'GET',
    pattern: /^\/commits$/,
    handler: async (ctx, req) => {
      if (ctx.store.isEmpty()) return fail(409, 'Git Repository is empty.');
      const start = ctx.store.resolve(req.query.sha ?? ctx.repo.defaultBranch);
      if (!start) return fail(404, `No commit found for SHA: ${req.query.sha}`);
      const { perPage, page } = pageOf(req, 30);
      const shas = ctx.store.log(start, req.query.path || undefined, (page - 1) * perPage, perPage + 1);
      const commits = await Promise.all(shas.slice(0, perPage).map(async (sha) => commitJson(ctx, (await ctx.store.commit(sha))!)));
      return { status: 200, body: commits, headers: linkHeader(ctx, req, page, shas.length > perPage) };
    },
  },
  {
    method: 'GET',
    pattern: /^\/commits\/(.+)$/,
    handler: async (ctx, _req, m) => {
      const sha = ctx.store.resolve(decodeURIComponent(m[1]));
      if (!sha) return fail(422, `No commit found for SHA: ${m[1]}`);
      const commit = (await ctx.store.commit(sha))!;
      const files = ctx.store.diff(commit.parents[0] ?? null, sha);
      return { status: 200, body: { ...commitJson(ctx, commit), files: files.map((f) => ({ ...f, sha: null })) } };
    },
  },
  {
    method: 'GET',
    pattern: /^\/branches$/,
    handler: (ctx, req) => {
      const { perPage, page } = pageOf(req, 30);
      const all = ctx.store.branches();
      const slice = all.slice((page - 1) * perPage, page * perPage);
      return {
        status: 200,
        body: slice.map((b) => ({ name: b.name, commit: { sha: b.sha, url: `${ctx.base}/repos/${ctx.repo.owner}/${ctx.repo.name}/commits/${b.sha}` }, protected: false })),
        headers: linkHeader(ctx, req, page, all.length > page * perPage),
      };
    },
  },
  {
    method: 'POST',
    pattern: /^\/merges$/,
    handler: async (ctx, req) => {
      const body = (req.body ?? {}) as Body;
      const baseName = String(body.base ?? '');
      const base = ctx.store.branchSha(baseName);
      const head = ctx.store.resolve(String(body.head ?? ''));
      if (!base) return fail(404, 'Base does not exist');
      if (!head) return fail(404, 'Head does not exist');
      if (ctx.store.isAncestor(head, base)) return { status: 204 };
      const tree = ctx.store.mergeTrees(base, head);
      if (!tree) return fail(409, 'Merge conflict');
      const message = typeof body.commit_message === 'string' ? body.commit_message : `Merge ${body.head} into ${baseName}`;
      const commit = ctx.store.writeCommit(tree, [base, head], message, ctx.committer());
      ctx.store.updateBranch(baseName, commit, base);
      return { status: 201, body: commitJson(ctx, (await ctx.store.commit(commit))!) };
    },
  },
  {
    method: 'GET',
    pattern: /^\/compare\/(.+)\.\.\.(.+)$/,
    handler: async (ctx, _req, m) => {
      const base = ctx.store.resolve(decodeURIComponent(m[1]));
      const head = ctx.store.resolve(decodeURIComponent(m[2]));
      if (!base || !head) return fail(404, 'Not Found');
      const mergeBase = ctx.store.mergeBase(base, head);
      if (!mergeBase) return fail(404, 'No common ancestor between the two refs.');
      const ahead = ctx.store.log(`${mergeBase}..${head}`, undefined, 0, 250);
      const behind = ctx.store.log(`${mergeBase}..${base}`, undefined, 0, 250);
      const files = ctx.store.diff(mergeBase, head);
      const commits = await Promise.all(ahead.reverse().map(async (sha) => commitJson(ctx, (await ctx.store.commit(sha))!)));
      const status = ahead.length && behind.length ? 'diverged' : ahead.length ? 'ahead' : behind.length ? 'behind' : 'identical';
      return {
        status: 200,
        body: {
          status,
          ahead_by: ahead.length,
          behind_by: behind.length,
          total_commits: ahead.length,
          base_commit: commitJson(ctx, (await ctx.store.commit(base))!),
          merge_base_commit: commitJson(ctx, (await ctx.store.commit(mergeBase))!),
          commits,
          files,
        },
      };
    },
  },
];
