// Fetching the branch's tree: the first load (with the fallback to the default branch) and every
// later refresh, which lays the uncommitted writes over it and reports what others changed.
import type { FsEvent } from '../../bridge/fsAdapter';
import type { BranchState } from './branchState';
import { encodePath, GitHubError, statusOf } from './githubClient';
import type { PendingContent } from './pendingStore';
import { BLOB_PREFIX, isRealSha, PENDING_SHA, utf8Length, type TreeEntry } from './repoTree';

export class TreeSync {
  constructor(private readonly s: BranchState) {}

  /** Fetches the branch's tree again; remote changes are reported to the watchers. */
  async refresh(first = false): Promise<void> {
    let entries: TreeEntry[];
    try {
      entries = await this.fetch();
    } catch (error) {
      const status = statusOf(error);
      if ((status === 404 || status === 409) && first) {
        // A missing branch falls back to the default one, at the first load only: later it would
        // send writes somewhere the user never chose.
        const info = await this.s.client.repoRequest<{ default_branch?: string }>('GET', '');
        const fallback = info.default_branch;
        if (fallback && fallback !== this.s.branch) {
          this.s.branch = fallback;
          return this.refresh(false).then(() => undefined, (again: unknown) => {
            if (statusOf(again) !== 404 && statusOf(again) !== 409) throw again;
            this.s.lastCommitSha = null;
            this.replace([], false);
          });
        }
        this.s.lastCommitSha = null;
        this.replace([], false);
        return;
      }
      if ((status === 404 || status === 409) && this.s.lastCommitSha === null) return;
      if (status === 404 || status === 409) {
        throw new GitHubError(`The branch "${this.s.branch}" no longer exists on GitHub.`, status);
      }
      if (status >= 500) {
        console.warn('GitHub server error during tree refresh, will retry:', status);
        return;
      }
      this.s.noteRateLimit(error);
      throw error;
    }
    this.replace(entries, !first && this.s.treeLoaded);
  }

  /** The head of the branch, asked fresh. */
  async headSha(): Promise<string> {
    const ref = await this.s.client.repoRequest<{ object: { sha: string } }>('GET', `/git/ref/heads/${encodePath(this.s.branch)}`, { fresh: true });
    return ref.object.sha;
  }

  private async fetch(): Promise<TreeEntry[]> {
    const head = await this.headSha();
    const commit = await this.s.client.repoRequest<{ tree: { sha: string } }>('GET', `/git/commits/${head}`);
    const tree = await this.s.client.repoRequest<{ tree: TreeEntry[]; truncated?: boolean }>('GET', `/git/trees/${commit.tree.sha}`, {
      query: { recursive: 'true' },
    });
    // A partial list would make every missing file look deleted.
    if (tree.truncated) {
      throw new Error(`The repository ${this.s.client.owner}/${this.s.client.repo} has too many files: GitHub sent only part of its file list.`);
    }
    this.s.lastCommitSha = head;
    return tree.tree.filter((e) => e.path && (e.type === 'blob' || e.type === 'tree'));
  }

  /** Puts the fetched entries in place, lays the pending writes over them, and reports what others changed. */
  private replace(fetched: TreeEntry[], report: boolean): void {
    const { tree, pending, inFlight, contentCache } = this.s;
    const old = tree.entries;
    const fresh = new Map<string, TreeEntry>();
    for (const entry of fetched) fresh.set(entry.path, { path: entry.path, mode: entry.mode, type: entry.type, sha: entry.sha, size: entry.size });
    tree.entries = fresh;
    const events: FsEvent[] = [];
    for (const [path, entry] of fresh) {
      if (entry.type !== 'blob' || pending.has(path) || inFlight.has(path)) continue;
      const before = old.get(path);
      if (!before || before.type !== 'blob') {
        if (report) events.push({ type: 'create', path });
      } else if (before.sha !== entry.sha && before.sha !== PENDING_SHA) {
        tree.touch(path);
        contentCache.delete(path);
        if (report) events.push({ type: 'modify', path });
      }
    }
    for (const [path, entry] of old) {
      if (entry.type !== 'blob' || fresh.has(path) || pending.has(path) || inFlight.has(path)) continue;
      contentCache.delete(path);
      if (report && isRealSha(entry.sha)) events.push({ type: 'delete', path });
    }
    // Writes not yet committed win over what the branch holds.
    for (const [path, content] of pending) this.applyPending(path, content, old.get(path));
    for (const path of inFlight.keys()) {
      const before = old.get(path);
      if (!fresh.has(path) && before) fresh.set(path, before);
    }
    for (const dir of [...tree.emptyDirs]) {
      tree.emptyDirs.delete(dir);
      tree.addEmptyDir(dir);
    }
    this.s.emit(events);
  }

  private applyPending(path: string, content: PendingContent, before: TreeEntry | undefined): void {
    const { tree } = this.s;
    if (content === null) {
      if (!tree.entries.has(path) && before) tree.entries.set(path, before);
      return;
    }
    if (content.startsWith(BLOB_PREFIX)) {
      tree.setFile(path, content.slice(BLOB_PREFIX.length), before?.size ?? 0);
    } else {
      tree.setFile(path, this.s.baseShas.get(path) ?? PENDING_SHA, utf8Length(content));
    }
  }
}
