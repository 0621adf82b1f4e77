// The GitHub requests of drafts: branches against the vault's base branch (never a fixed
// "main"), comparisons, the file at a commit, and the plumbing of a merge commit.
import { bytesToBase64 } from '../../bridge/base64';
import { decodeContent, encodePath, statusOf, type GitHubClient } from '../github/githubClient';
import type { DraftBranch } from '../github/repositoryQueries';
import { DRAFT_PREFIX, draftSlug } from './draftNames';

/** A changed path as a compare lists it; a rename counts as its old path removed and its new one added. */
export interface PathChange {
  path: string;
  removed: boolean;
}

export interface FileAtRef {
  text: string;
  sha: string;
}

export interface TreeItem {
  sha: string;
  mode: string;
}

interface CompareFile {
  filename: string;
  status?: string;
  previous_filename?: string;
}

/** Compare entries as path changes, renames split into a removal and an addition. */
export function pathChanges(files: CompareFile[]): PathChange[] {
  const changes: PathChange[] = [];
  for (const file of files) {
    const status = file.status ?? 'modified';
    if (status === 'renamed' && file.previous_filename && file.previous_filename !== file.filename) {
      changes.push({ path: file.previous_filename, removed: true });
    }
    changes.push({ path: file.filename, removed: status === 'removed' });
  }
  return changes;
}

export class DraftRequests {
  constructor(readonly client: GitHubClient) {}

  async defaultBranch(): Promise<string> {
    const info = await this.client.repoRequest<{ default_branch?: string }>('GET', '');
    return info.default_branch || 'main';
  }

  async headOf(branch: string): Promise<string> {
    const ref = await this.client.repoRequest<{ object: { sha: string } }>('GET', `/git/ref/heads/${encodePath(branch)}`, { fresh: true });
    return ref.object.sha;
  }

  /** Whether the branch exists; failures other than 404 pass on. */
  async branchExists(branch: string): Promise<boolean> {
    try {
      await this.headOf(branch);
      return true;
    } catch (error) {
      if (statusOf(error) === 404) return false;
      throw error;
    }
  }

  async listDrafts(): Promise<DraftBranch[]> {
    const drafts: DraftBranch[] = [];
    for (let page = 1; ; page += 1) {
      const branches = await this.client.repoRequest<{ name: string; commit: { sha: string } }[]>('GET', '/branches', { query: { per_page: 100, page } });
      for (const b of branches) {
        if (b.name.startsWith(DRAFT_PREFIX)) drafts.push({ name: b.name, displayName: b.name.slice(DRAFT_PREFIX.length), sha: b.commit.sha });
      }
      if (branches.length < 100) return drafts;
    }
  }

  /** "draft/{slug of name}" at the base branch's head. */
  async createDraft(name: string, baseBranch: string): Promise<DraftBranch> {
    const slug = draftSlug(name);
    if (!slug) throw new Error('A draft name needs at least one letter or digit.');
    const sha = await this.headOf(baseBranch);
    await this.client.repoRequest('POST', '/git/refs', { body: { ref: `refs/heads/${DRAFT_PREFIX}${slug}`, sha } });
    return { name: `${DRAFT_PREFIX}${slug}`, displayName: slug, sha };
  }

  /** Merges on GitHub; fails with status 409 when GitHub cannot merge by itself. */
  async merge(branch: string, baseBranch: string): Promise<void> {
    const name = branch.startsWith(DRAFT_PREFIX) ? branch.slice(DRAFT_PREFIX.length) : branch;
    await this.client.repoRequest('POST', '/merges', { body: { base: baseBranch, head: branch, commit_message: `Publish draft: ${name}` } });
  }

  async deleteBranch(branch: string): Promise<void> {
    await this.client.repoRequest('DELETE', `/git/refs/heads/${encodePath(branch)}`);
  }

  async compare(base: string, head: string): Promise<{ mergeBaseSha: string; changes: PathChange[] }> {
    const answer = await this.client.repoRequest<{ merge_base_commit: { sha: string }; files?: CompareFile[] }>(
      'GET',
      `/compare/${encodePath(base)}...${encodePath(head)}`,
    );
    return { mergeBaseSha: answer.merge_base_commit.sha, changes: pathChanges(answer.files ?? []) };
  }

  /**
   * The file's text and blob sha at a commit, or null when GitHub answers 404 (or a folder stands
   * there). An empty answer is an empty file, and a file too large for the contents interface
   * comes without content: its blob is read instead.
   */
  async fileAt(path: string, ref: string): Promise<FileAtRef | null> {
    let answer: { type: string; sha: string; content?: string; encoding?: string } | unknown[];
    try {
      answer = await this.client.repoRequest('GET', `/contents/${encodePath(path)}`, { query: { ref } });
    } catch (error) {
      if (statusOf(error) === 404) return null;
      throw error;
    }
    if (Array.isArray(answer) || answer.type !== 'file') return null;
    if (answer.encoding === 'none' || (answer.content === undefined && answer.sha)) {
      const blob = await this.client.repoRequest<{ content: string; encoding: string }>('GET', `/git/blobs/${answer.sha}`);
      return { text: decodeContent(blob.content, blob.encoding), sha: answer.sha };
    }
    return { text: answer.content ? decodeContent(answer.content, answer.encoding) : '', sha: answer.sha };
  }

  async treeOfCommit(commitSha: string): Promise<string> {
    return (await this.client.repoRequest<{ tree: { sha: string } }>('GET', `/git/commits/${commitSha}`)).tree.sha;
  }

  /** Every file of a commit with its blob sha and mode. */
  async filesOfCommit(commitSha: string): Promise<Map<string, TreeItem>> {
    const tree = await this.treeOfCommit(commitSha);
    const answer = await this.client.repoRequest<{ tree: { path: string; type: string; sha: string; mode: string }[] }>('GET', `/git/trees/${tree}`, {
      query: { recursive: 'true' },
    });
    return new Map(answer.tree.filter((e) => e.type === 'blob').map((e) => [e.path, { sha: e.sha, mode: e.mode }]));
  }

  async createTextBlob(text: string): Promise<string> {
    const body = { content: bytesToBase64(new TextEncoder().encode(text)), encoding: 'base64' };
    return (await this.client.repoRequest<{ sha: string }>('POST', '/git/blobs', { body })).sha;
  }

  /** A tree on `baseTree`; an entry with a null sha removes the path. */
  async createTree(baseTree: string, entries: { path: string; mode: string; sha: string | null }[]): Promise<string> {
    const tree = entries.map((e) => ({ path: e.path, mode: e.mode, type: 'blob', sha: e.sha }));
    return (await this.client.repoRequest<{ sha: string }>('POST', '/git/trees', { body: { base_tree: baseTree, tree } })).sha;
  }

  async createCommit(message: string, tree: string, parents: string[]): Promise<string> {
    return (await this.client.repoRequest<{ sha: string }>('POST', '/git/commits', { body: { message, tree, parents } })).sha;
  }

  /** Moves a branch without forcing; GitHub answers 422 when that is not a fast-forward. */
  async moveBranch(branch: string, sha: string): Promise<void> {
    await this.client.repoRequest('PATCH', `/git/refs/heads/${encodePath(branch)}`, { body: { sha, force: false } });
  }
}
