// What only a repository can answer: a file's history, a file at a commit, deleted files, draft
// branches, and the plumbing a draft publish with conflicts needs.
import { bytesToBase64 } from '../../bridge/base64';
import { decodeContent, encodePath, statusOf, type GitHubClient } from './githubClient';

export const DRAFT_PREFIX = 'draft/';
export const DELETED_CACHE_TTL = 60_000;

export interface HistoryEntry {
  sha: string;
  message: string;
  date: string;
  author: string;
}

export interface DraftBranch {
  name: string;
  displayName: string;
  sha: string;
}

export interface DeletedFile {
  id: string;
  filename: string;
  originalPath: string;
  deletedAt: string;
  source: 'git';
}

export interface ChangedFile {
  filename: string;
  status: string;
}

interface CommitAnswer {
  sha: string;
  commit: { message: string; committer?: { date?: string } | null; author?: { date?: string; name?: string } | null };
  author?: { login?: string } | null;
  parents?: { sha: string }[];
  files?: ChangedFile[];
}

interface ContentsAnswer {
  type: string;
  sha: string;
  content?: string;
  encoding?: string;
}

const dateOf = (c: CommitAnswer) => c.commit.committer?.date ?? c.commit.author?.date ?? '';

export class RepositoryQueries {
  private deletedFilesCache: DeletedFile[] | null = null;
  private deletedFilesCacheTime = 0;

  constructor(
    private readonly client: GitHubClient,
    private readonly branch: () => string,
  ) {}

  async getFileHistory(path: string, page: number, perPage: number): Promise<HistoryEntry[]> {
    const commits = await this.client.repoRequest<CommitAnswer[]>('GET', '/commits', {
      query: { path: path || undefined, sha: this.branch(), per_page: perPage, page },
    });
    return commits.map((c) => ({
      sha: c.sha,
      message: c.commit.message,
      date: dateOf(c),
      author: c.author?.login || c.commit.author?.name || 'unknown',
    }));
  }

  /** The file's text at `ref`; files over 1 MB come without content and are read as a blob. */
  async getFileAtCommit(path: string, ref: string): Promise<string> {
    const answer = await this.client.repoRequest<ContentsAnswer | ContentsAnswer[]>('GET', `/contents/${encodePath(path)}`, { query: { ref } });
    if (Array.isArray(answer) || answer.type !== 'file') throw new Error(`Path is not a file: ${path}`);
    if ((!answer.content || answer.encoding === 'none') && answer.sha) {
      const blob = await this.client.repoRequest<{ content: string; encoding: string }>('GET', `/git/blobs/${answer.sha}`);
      return decodeContent(blob.content, blob.encoding);
    }
    return answer.content ? decodeContent(answer.content, answer.encoding) : '';
  }

  /** The text at `ref`, or null when the file does not exist there. */
  async readTextAtRef(path: string, ref: string): Promise<string | null> {
    try {
      return await this.getFileAtCommit(path, ref);
    } catch (error) {
      if (statusOf(error) === 404 || (error instanceof Error && error.message.startsWith('Path is not a file'))) return null;
      throw error;
    }
  }

  async listDraftBranches(): Promise<DraftBranch[]> {
    const drafts: DraftBranch[] = [];
    for (let page = 1; ; page += 1) {
      const branches = await this.client.repoRequest<{ name: string; commit: { sha: string } }[]>('GET', '/branches', { query: { per_page: 100, page } });
      for (const b of branches) {
        if (b.name.startsWith(DRAFT_PREFIX)) drafts.push({ name: b.name, displayName: b.name.slice(DRAFT_PREFIX.length), sha: b.commit.sha });
      }
      if (branches.length < 100) return drafts;
    }
  }

  async headOf(branch: string, fresh = false): Promise<string> {
    const ref = await this.client.repoRequest<{ object: { sha: string } }>('GET', `/git/ref/heads/${encodePath(branch)}`, { fresh });
    return ref.object.sha;
  }

  getMainHeadSha(): Promise<string> {
    return this.headOf('main');
  }

  async createDraftBranch(name: string): Promise<DraftBranch> {
    const sha = await this.getMainHeadSha();
    await this.client.repoRequest('POST', '/git/refs', { body: { ref: `refs/heads/${DRAFT_PREFIX}${name}`, sha } });
    return { name: `${DRAFT_PREFIX}${name}`, displayName: name, sha };
  }

  /** Merges on GitHub; a conflict fails with status 409. */
  async mergeDraftToMain(branch: string): Promise<void> {
    const name = branch.startsWith(DRAFT_PREFIX) ? branch.slice(DRAFT_PREFIX.length) : branch;
    await this.client.repoRequest('POST', '/merges', { body: { base: 'main', head: branch, commit_message: `Publish draft: ${name}` } });
  }

  async deleteBranch(branch: string): Promise<void> {
    await this.client.repoRequest('DELETE', `/git/refs/heads/${encodePath(branch)}`);
  }

  async getRepoSizeKb(): Promise<number> {
    const info = await this.client.repoRequest<{ size?: number }>('GET', '');
    return info.size ?? 0;
  }

  async compare(base: string, head: string): Promise<{ mergeBaseSha: string; files: ChangedFile[] }> {
    const answer = await this.client.repoRequest<{ merge_base_commit: { sha: string }; files?: ChangedFile[] }>(
      'GET',
      `/compare/${encodePath(base)}...${encodePath(head)}`,
    );
    return { mergeBaseSha: answer.merge_base_commit.sha, files: (answer.files ?? []).map((f) => ({ filename: f.filename, status: f.status ?? 'modified' })) };
  }

  async commitTreeSha(commitSha: string): Promise<string> {
    return (await this.client.repoRequest<{ tree: { sha: string } }>('GET', `/git/commits/${commitSha}`)).tree.sha;
  }

  async createTextBlob(text: string): Promise<string> {
    const answer = await this.client.repoRequest<{ sha: string }>('POST', '/git/blobs', {
      body: { content: bytesToBase64(new TextEncoder().encode(text)), encoding: 'base64' },
    });
    return answer.sha;
  }

  /** A tree on `baseTree`; an entry with a null sha removes the path. */
  async createTree(baseTree: string, entries: { path: string; sha: string | null }[]): Promise<string> {
    const tree = entries.map((e) => ({ path: e.path, mode: '100644', type: 'blob', sha: e.sha }));
    return (await this.client.repoRequest<{ sha: string }>('POST', '/git/trees', { body: { base_tree: baseTree, tree } })).sha;
  }

  async createCommit(message: string, tree: string, parents: string[]): Promise<string> {
    return (await this.client.repoRequest<{ sha: string }>('POST', '/git/commits', { body: { message, tree, parents } })).sha;
  }

  /** Moves a branch without forcing; status 422 when it moved meanwhile. */
  async updateBranch(branch: string, sha: string): Promise<void> {
    await this.client.repoRequest('PATCH', `/git/refs/heads/${encodePath(branch)}`, { body: { sha, force: false } });
  }

  invalidateDeletedFilesCache(): void {
    this.deletedFilesCache = null;
    this.deletedFilesCacheTime = 0;
  }

  /** ".md" files removed in the newest 120 commits and not there now, newest deletion first. */
  async getDeletedFiles(existsNow: (path: string) => boolean): Promise<DeletedFile[]> {
    if (this.deletedFilesCache && Date.now() - this.deletedFilesCacheTime < DELETED_CACHE_TTL) return this.deletedFilesCache;
    const seen = new Set<string>();
    const items: DeletedFile[] = [];
    for (let page = 1; page <= 3; page += 1) {
      const commits = await this.client.repoRequest<CommitAnswer[]>('GET', '/commits', { query: { sha: this.branch(), per_page: 40, page } });
      if (commits.length === 0) break;
      const details = await Promise.all(commits.map((c) => this.client.repoRequest<CommitAnswer>('GET', `/commits/${c.sha}`)));
      for (const commit of details) {
        for (const file of commit.files ?? []) {
          const path = file.filename;
          if (file.status !== 'removed' || !path.endsWith('.md') || path.startsWith('.scrivlo/') || seen.has(path)) continue;
          seen.add(path);
          if (existsNow(path)) continue;
          items.push({ id: `${commit.sha}:${path}`, filename: path.split('/').pop() ?? path, originalPath: path, deletedAt: dateOf(commit), source: 'git' });
        }
      }
    }
    this.deletedFilesCache = items;
    this.deletedFilesCacheTime = Date.now();
    return items;
  }

  async textBeforeDeletion(item: { id: string; originalPath: string }): Promise<string> {
    const sha = item.id.split(':')[0];
    const commit = await this.client.repoRequest<CommitAnswer>('GET', `/commits/${sha}`);
    const parent = commit.parents?.[0]?.sha;
    if (!parent) throw new Error('Cannot restore: no parent commit found');
    return this.getFileAtCommit(item.originalPath, parent);
  }
}
