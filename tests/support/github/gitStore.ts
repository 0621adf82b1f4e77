/**
 * One bare git repository on disk. Objects and refs are written in git's own loose format right
 * here (a spawned git per write is far too slow on a busy machine); they are read back through a
 * long-lived `git cat-file`, and history, diffs, merges and merge bases are git's own commands.
 */
import { execFileSync, spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

export interface Person {
  name: string;
  email: string;
  date: string;
}

export interface CommitInfo {
  sha: string;
  tree: string;
  parents: string[];
  author: Person;
  committer: Person;
  message: string;
}

export interface TreeItem {
  path: string;
  mode: string;
  type: 'blob' | 'tree' | 'commit';
  sha: string;
  size?: number;
}

export interface ChangedFile {
  filename: string;
  status: 'added' | 'removed' | 'modified';
}

/** Raised by the store for answers the API turns into a status. */
export class GitStoreError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export interface GitObject {
  sha: string;
  type: string;
  size: number;
  data: Buffer;
}

/** Long-lived `git cat-file --batch`: one process answers every object read in order. */
class ObjectReader {
  private readonly proc: ChildProcessWithoutNullStreams;
  private buffer = Buffer.alloc(0);
  private readonly waiting: { resolve: (v: GitObject | null) => void }[] = [];

  constructor(
    gitDir: string,
    private readonly headersOnly = false,
  ) {
    this.proc = spawn('git', ['--git-dir', gitDir, 'cat-file', headersOnly ? '--batch-check' : '--batch'], { stdio: 'pipe' });
    this.proc.stdout.on('data', (chunk: Buffer) => {
      this.buffer = Buffer.concat([this.buffer, chunk]);
      this.drain();
    });
    this.proc.on('error', () => undefined);
  }

  private drain(): void {
    while (this.waiting.length > 0) {
      const newline = this.buffer.indexOf(10);
      if (newline < 0) return;
      const header = this.buffer.subarray(0, newline).toString();
      if (header.endsWith(' missing') || header.endsWith(' ambiguous')) {
        this.buffer = this.buffer.subarray(newline + 1);
        this.waiting.shift()!.resolve(null);
        continue;
      }
      const [sha, type, size] = header.split(' ');
      const length = Number(size);
      if (this.headersOnly) {
        this.buffer = this.buffer.subarray(newline + 1);
        this.waiting.shift()!.resolve({ sha, type, size: length, data: Buffer.alloc(0) });
        continue;
      }
      if (this.buffer.length < newline + 1 + length + 1) return;
      const data = Buffer.from(this.buffer.subarray(newline + 1, newline + 1 + length));
      this.buffer = this.buffer.subarray(newline + 1 + length + 1);
      this.waiting.shift()!.resolve({ sha, type, size: length, data });
    }
  }

  read(name: string): Promise<GitObject | null> {
    return new Promise((resolve) => {
      this.waiting.push({ resolve });
      this.proc.stdin.write(`${name}\n`);
    });
  }

  close(): void {
    this.proc.stdin.end();
    this.proc.kill();
  }
}

const FIXED_ENV = { GIT_CONFIG_NOSYSTEM: '1', GIT_CONFIG_GLOBAL: '/dev/null', LC_ALL: 'C' };

interface Node {
  blobs: Map<string, { mode: string; sha: string }>;
  dirs: Map<string, Node>;
}

export class GitStore {
  readonly gitDir: string;
  private readonly root: string;
  private readonly reader: ObjectReader;
  private readonly checker: ObjectReader;

  constructor() {
    this.root = mkdtempSync(join(tmpdir(), 'scrivlo-fake-github-'));
    this.gitDir = join(this.root, 'repo.git');
    execFileSync('git', ['init', '--quiet', '--bare', '-b', 'main', this.gitDir], { env: { ...process.env, ...FIXED_ENV } });
    this.reader = new ObjectReader(this.gitDir);
    this.checker = new ObjectReader(this.gitDir, true);
  }

  git(args: string[], options: { input?: string | Buffer; env?: Record<string, string> } = {}): string {
    return execFileSync('git', ['--git-dir', this.gitDir, ...args], {
      input: options.input,
      env: { ...process.env, ...FIXED_ENV, ...options.env },
      maxBuffer: 256 * 1024 * 1024,
    }).toString();
  }

  // ---- refs (loose files, as git keeps them) ----

  private refFile(ref: string): string {
    return join(this.gitDir, ref);
  }

  private readRef(ref: string): string | null {
    try {
      return readFileSync(this.refFile(ref), 'utf8').trim() || null;
    } catch {
      return null;
    }
  }

  private refNames(dir = 'refs/heads'): string[] {
    const full = join(this.gitDir, dir);
    if (!existsSync(full)) return [];
    return readdirSync(full).flatMap((name) => {
      const ref = `${dir}/${name}`;
      return statSync(join(this.gitDir, ref)).isDirectory() ? this.refNames(ref) : [ref];
    });
  }

  isEmpty(): boolean {
    return this.refNames().length === 0;
  }

  branchSha(branch: string): string | null {
    return this.readRef(`refs/heads/${branch}`);
  }

  hasObject(sha: string): boolean {
    return /^[0-9a-f]{40}$/.test(sha) && existsSync(join(this.gitDir, 'objects', sha.slice(0, 2), sha.slice(2)));
  }

  /** A branch name, a full ref or an object sha, as a sha; null when unknown. */
  resolve(ref: string): string | null {
    if (/^[0-9a-f]{40}$/.test(ref)) return this.hasObject(ref) ? ref : null;
    if (ref.startsWith('refs/')) return this.readRef(ref);
    return this.readRef(`refs/heads/${ref}`) ?? this.readRef(`refs/tags/${ref}`);
  }

  branches(): { name: string; sha: string }[] {
    return this.refNames()
      .sort()
      .map((ref) => ({ name: ref.slice('refs/heads/'.length), sha: this.readRef(ref)! }));
  }

  /** Moves (or creates, with `old` null) a ref, refusing when it moved meanwhile. */
  updateRef(ref: string, sha: string, old: string | null): void {
    if (this.readRef(ref) !== old) throw new GitStoreError(409, `Reference ${ref} moved`);
    const file = this.refFile(ref);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(`${file}.lock`, `${sha}\n`);
    renameSync(`${file}.lock`, file);
  }

  updateBranch(branch: string, sha: string, old: string | null): void {
    this.updateRef(`refs/heads/${branch}`, sha, old);
  }

  deleteRef(ref: string): void {
    unlinkSync(this.refFile(ref));
    // Empty folders left behind would read as a branch prefix to git.
    for (let dir = dirname(this.refFile(ref)); dir.length > join(this.gitDir, 'refs/heads').length; dir = dirname(dir)) {
      if (readdirSync(dir).length > 0) break;
      rmSync(dir, { recursive: true });
    }
  }

  // ---- objects ----

  private writeObject(type: string, data: Buffer): string {
    const raw = Buffer.concat([Buffer.from(`${type} ${data.length}\0`), data]);
    const sha = createHash('sha1').update(raw).digest('hex');
    const file = join(this.gitDir, 'objects', sha.slice(0, 2), sha.slice(2));
    if (!existsSync(file)) {
      mkdirSync(dirname(file), { recursive: true });
      writeFileSync(`${file}.tmp`, deflateSync(raw));
      renameSync(`${file}.tmp`, file);
    }
    this.objects.set(sha, { sha, type, size: data.length, data });
    return sha;
  }

  /** Objects never change: each is read from git once. */
  private readonly objects = new Map<string, GitObject>();

  async object(name: string): Promise<GitObject | null> {
    const known = this.objects.get(name);
    if (known) return known;
    const object = await this.reader.read(name);
    if (object && name === object.sha) this.objects.set(name, object);
    return object;
  }

  private async sizeOf(sha: string): Promise<number> {
    return this.objects.get(sha)?.size ?? (await this.checker.read(sha))?.size ?? 0;
  }

  writeBlob(data: Buffer): string {
    return this.writeObject('blob', data);
  }

  async commit(sha: string): Promise<CommitInfo | null> {
    const object = await this.object(sha);
    if (!object || object.type !== 'commit') return null;
    const text = object.data.toString('utf8');
    const split = text.indexOf('\n\n');
    const headers = text.slice(0, split).split('\n');
    const person = (line: string): Person => {
      const match = /^\w+ (.*) <(.*)> (\d+) ([+-]\d{4})$/.exec(line)!;
      return { name: match[1], email: match[2], date: new Date(Number(match[3]) * 1000).toISOString().replace('.000Z', 'Z') };
    };
    return {
      sha,
      tree: headers.find((h) => h.startsWith('tree '))!.slice(5),
      parents: headers.filter((h) => h.startsWith('parent ')).map((h) => h.slice(7)),
      author: person(headers.find((h) => h.startsWith('author '))!),
      committer: person(headers.find((h) => h.startsWith('committer '))!),
      message: split < 0 ? '' : text.slice(split + 2).replace(/\n$/, ''),
    };
  }

  async treeOf(commitSha: string): Promise<string> {
    const commit = await this.commit(commitSha);
    if (!commit) throw new GitStoreError(404, `No commit ${commitSha}`);
    return commit.tree;
  }

  private async readTree(sha: string): Promise<{ mode: string; name: string; sha: string }[]> {
    const object = await this.object(sha);
    if (!object || object.type !== 'tree') throw new GitStoreError(404, `No tree ${sha}`);
    const entries = [];
    let at = 0;
    const data = object.data;
    while (at < data.length) {
      const space = data.indexOf(32, at);
      const nul = data.indexOf(0, space);
      entries.push({ mode: data.subarray(at, space).toString(), name: data.subarray(space + 1, nul).toString('utf8'), sha: data.subarray(nul + 1, nul + 21).toString('hex') });
      at = nul + 21;
    }
    return entries;
  }

  /** Every entry under a tree (folders too when recursive), with blob sizes. */
  async tree(treeSha: string, recursive: boolean, prefix = ''): Promise<TreeItem[]> {
    const items: TreeItem[] = [];
    const entries = await this.readTree(treeSha);
    const sizes = await Promise.all(entries.map((e) => (e.mode === '40000' || e.mode === '160000' ? 0 : this.sizeOf(e.sha))));
    for (const [i, e] of entries.entries()) {
      const path = prefix + e.name;
      if (e.mode === '40000') {
        items.push({ path, mode: '040000', type: 'tree', sha: e.sha });
        if (recursive) items.push(...(await this.tree(e.sha, true, `${path}/`)));
      } else if (e.mode === '160000') {
        items.push({ path, mode: e.mode, type: 'commit', sha: e.sha });
      } else {
        items.push({ path, mode: e.mode, type: 'blob', sha: e.sha, size: sizes[i] });
      }
    }
    return items;
  }

  /** The entry at `path` inside a commit, or null. */
  async entryAt(commitSha: string, path: string): Promise<TreeItem | null> {
    let tree = await this.treeOf(commitSha);
    const parts = path.split('/');
    for (const [i, part] of parts.entries()) {
      const entry = (await this.readTree(tree)).find((e) => e.name === part);
      if (!entry) return null;
      if (i === parts.length - 1) {
        if (entry.mode === '40000') return { path, mode: '040000', type: 'tree', sha: entry.sha };
        return { path, mode: entry.mode, type: 'blob', sha: entry.sha, size: await this.sizeOf(entry.sha) };
      }
      if (entry.mode !== '40000') return null;
      tree = entry.sha;
    }
    return null;
  }

  private async load(treeSha: string | null): Promise<Node> {
    const node: Node = { blobs: new Map(), dirs: new Map() };
    if (!treeSha) return node;
    for (const e of await this.readTree(treeSha)) {
      if (e.mode === '40000') node.dirs.set(e.name, await this.load(e.sha));
      else node.blobs.set(e.name, { mode: e.mode, sha: e.sha });
    }
    return node;
  }

  private store(node: Node): string | null {
    const entries: { name: string; mode: string; sha: string; sortKey: string }[] = [];
    for (const [name, blob] of node.blobs) entries.push({ name, mode: blob.mode, sha: blob.sha, sortKey: name });
    for (const [name, dir] of node.dirs) {
      const sha = this.store(dir);
      if (sha) entries.push({ name, mode: '40000', sha, sortKey: `${name}/` });
    }
    if (entries.length === 0) return null;
    // Git orders tree entries by name, a folder's name compared as if it ended in "/".
    entries.sort((a, b) => Buffer.compare(Buffer.from(a.sortKey), Buffer.from(b.sortKey)));
    const data = Buffer.concat(entries.flatMap((e) => [Buffer.from(`${e.mode} ${e.name}\0`), Buffer.from(e.sha, 'hex')]));
    return this.writeObject('tree', data);
  }

  /**
   * A new tree: `base` with `changes` applied, each path to a blob sha (mode 100644 unless given)
   * or null to remove it.
   */
  async writeTree(base: string | null, changes: { path: string; sha: string | null; mode?: string }[]): Promise<string> {
    const root = await this.load(base);
    for (const change of changes) {
      const parts = change.path.split('/');
      const name = parts.pop()!;
      let node = root;
      for (const part of parts) {
        let next = node.dirs.get(part);
        if (!next) {
          if (change.sha === null) break;
          next = { blobs: new Map(), dirs: new Map() };
          node.dirs.set(part, next);
        }
        node = next;
      }
      if (change.sha === null) node.blobs.delete(name);
      else node.blobs.set(name, { mode: change.mode === '100755' ? '100755' : '100644', sha: change.sha });
    }
    return this.store(root) ?? this.writeObject('tree', Buffer.alloc(0));
  }

  writeCommit(tree: string, parents: string[], message: string, author: Person, committer: Person = author): string {
    const stamp = (p: Person) => `${p.name} <${p.email}> ${Math.floor(Date.parse(p.date) / 1000)} +0000`;
    const lines = [`tree ${tree}`, ...parents.map((p) => `parent ${p}`), `author ${stamp(author)}`, `committer ${stamp(committer)}`];
    return this.writeObject('commit', Buffer.from(`${lines.join('\n')}\n\n${message}${message.endsWith('\n') ? '' : '\n'}`, 'utf8'));
  }

  // ---- history, diffs and merges: git's own ----

  /** Commits of `start` (newest first), those touching `path` when given. */
  log(start: string, path: string | undefined, skip: number, count: number): string[] {
    const args = ['rev-list', `--skip=${skip}`, `--max-count=${count}`, start];
    if (path) args.push('--', path);
    return this.git(args).split('\n').filter(Boolean);
  }

  /** Files that differ between two commits (`from` null: everything in `to`). */
  diff(from: string | null, to: string): ChangedFile[] {
    const args = from ? ['diff-tree', '-r', '-z', '--no-renames', '--name-status', from, to] : ['diff-tree', '-r', '-z', '--root', '--no-renames', '--name-status', to];
    const parts = this.git(args).split('\0').filter(Boolean);
    if (!from && parts[0] === to) parts.shift();
    const files: ChangedFile[] = [];
    for (let i = 0; i + 1 < parts.length; i += 2) {
      const status = parts[i] === 'A' ? 'added' : parts[i] === 'D' ? 'removed' : 'modified';
      files.push({ filename: parts[i + 1], status });
    }
    return files;
  }

  isAncestor(ancestor: string, descendant: string): boolean {
    try {
      this.git(['merge-base', '--is-ancestor', ancestor, descendant]);
      return true;
    } catch {
      return false;
    }
  }

  mergeBase(a: string, b: string): string | null {
    try {
      return this.git(['merge-base', a, b]).trim() || null;
    } catch {
      return null;
    }
  }

  /** The merged tree of two commits, or null when they conflict. */
  mergeTrees(base: string, head: string): string | null {
    try {
      return this.git(['merge-tree', '--write-tree', '--no-messages', base, head]).split('\n')[0].trim();
    } catch {
      return null;
    }
  }

  /** Size of the objects in kilobytes, as GitHub's `size` reports a repository. */
  sizeKb(): number {
    let bytes = 0;
    const objects = join(this.gitDir, 'objects');
    for (const dir of readdirSync(objects)) {
      if (!/^[0-9a-f]{2}$/.test(dir)) continue;
      for (const file of readdirSync(join(objects, dir))) bytes += statSync(join(objects, dir, file)).size;
    }
    return Math.ceil(bytes / 1024);
  }

  close(): void {
    this.reader.close();
    this.checker.close();
    rmSync(this.root, { recursive: true, force: true });
  }
}
