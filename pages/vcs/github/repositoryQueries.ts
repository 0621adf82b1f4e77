// What only a repository can answer: a file's history, a file at a commit, deleted files, draft
// branches, and the plumbing a draft publish with conflicts needs.
import { decodeContent, encodePath, type GitHubClient } from './githubClient';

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

  async getRepoSizeKb(): Promise<number> {
    const info = await this.client.repoRequest<{ size?: number }>('GET', '');
    return info.size ?? 0;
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
