// Committing one path of a batch through the contents interface: a text, a binary file or a
// deletion. When the branch holds a change made elsewhere since we read the file, ours still wins
// the path and theirs is kept beside it as a conflict copy.
import { bytesToBase64 } from '../../bridge/base64';
import type { BranchState } from './branchState';
import { conflictCopyPath, withNewNoteId } from './conflictName';
import { decodeContent, encodePath, statusOf } from './githubClient';
import type { PendingContent } from './pendingStore';
import { BLOB_PREFIX, isRealSha, utf8Length } from './repoTree';

interface ContentsFile {
  type: string;
  sha: string;
  content?: string;
  encoding?: string;
}

interface WriteAnswer {
  commit: { sha: string };
  content: { sha: string; size?: number } | null;
}

export class FileCommitter {
  constructor(
    private readonly s: BranchState,
    /** A colliding remote version was kept as `copyPath` beside `path`. */
    private readonly onConflict?: (path: string, copyPath: string) => void,
  ) {}

  /** One commit for `path` (none for a file that never reached the branch). */
  commit(path: string, content: PendingContent, message: string): Promise<void> {
    if (content === null) return this.commitDeletion(path, message);
    if (content.startsWith(BLOB_PREFIX)) return this.commitBinary(path, content.slice(BLOB_PREFIX.length), message);
    return this.commitText(path, content, message);
  }

  private put(path: string, base64: string, message: string, sha: string | undefined): Promise<WriteAnswer> {
    return this.s.client.repoRequest<WriteAnswer>('PUT', `/contents/${encodePath(path)}`, {
      body: { message, content: base64, branch: this.s.branch, ...(sha ? { sha } : {}) },
    });
  }

  private committed(path: string, answer: WriteAnswer): void {
    const { tree, pending } = this.s;
    this.s.lastCommitSha = answer.commit.sha;
    if (answer.content && !pending.has(path)) tree.setFile(path, answer.content.sha, answer.content.size ?? tree.entries.get(path)?.size ?? 0);
    if (answer.content && pending.has(path)) this.s.baseShas.set(path, answer.content.sha);
  }

  /** The file as the branch holds it now, or null when it is not there. */
  private async readRemote(path: string): Promise<ContentsFile | null> {
    try {
      const answer = await this.s.client.repoRequest<ContentsFile | ContentsFile[]>('GET', `/contents/${encodePath(path)}`, {
        query: { ref: this.s.branch },
        fresh: true,
      });
      return Array.isArray(answer) || answer.type !== 'file' ? null : answer;
    } catch (error) {
      if (statusOf(error) === 404) return null;
      throw error;
    }
  }

  private async commitText(path: string, text: string, message: string): Promise<void> {
    const base64 = bytesToBase64(new TextEncoder().encode(text));
    const entry = this.s.tree.entries.get(path);
    const base = this.s.baseShas.get(path);
    const sha = base ?? (entry && isRealSha(entry.sha) ? entry.sha : undefined);
    try {
      this.committed(path, await this.put(path, base64, message, sha));
    } catch (error) {
      const status = statusOf(error);
      if (status !== 409 && status !== 422) throw error;
      const remote = await this.readRemote(path);
      // The branch holds an edit made elsewhere since we read the file: keep it beside ours.
      if (remote && remote.sha !== base) await this.keepRemoteText(path, remote, text, message);
      this.committed(path, await this.put(path, base64, message, remote?.sha));
    }
  }

  private async keepRemoteText(path: string, remote: ContentsFile, localText: string, message: string): Promise<void> {
    const remoteText =
      remote.content && remote.encoding !== 'none' ? decodeContent(remote.content, remote.encoding) : await this.s.blobText(remote.sha);
    if (remoteText === localText) return;
    const copyText = withNewNoteId(remoteText, crypto.randomUUID());
    const copy = this.copyPath(path);
    const answer = await this.put(copy, bytesToBase64(new TextEncoder().encode(copyText)), message, undefined);
    this.s.contentCache.set(copy, copyText);
    this.keptCopy(path, copy, answer, utf8Length(copyText));
  }

  private copyPath(path: string): string {
    return conflictCopyPath(path, new Date(), (candidate) => this.s.tree.entries.has(candidate) || this.s.pending.has(candidate));
  }

  private keptCopy(path: string, copy: string, answer: WriteAnswer, size: number): void {
    this.s.lastCommitSha = answer.commit.sha;
    if (answer.content) this.s.tree.setFile(copy, answer.content.sha, size);
    this.s.emit([{ type: 'create', path: copy }]);
    this.onConflict?.(path, copy);
  }

  private async commitBinary(path: string, blobSha: string, message: string): Promise<void> {
    const blob = await this.s.readBlob(blobSha);
    const base64 = blob.encoding === 'base64' ? blob.content.replace(/\n/g, '') : bytesToBase64(new TextEncoder().encode(blob.content));
    const base = this.s.baseShas.get(path);
    const sha = base && base !== blobSha ? base : undefined;
    try {
      this.committed(path, await this.put(path, base64, message, sha));
    } catch (error) {
      const status = statusOf(error);
      if (status !== 409 && status !== 422) throw error;
      const remote = await this.readRemote(path);
      // Another version of the file reached the branch since we read it: keep its bytes beside ours.
      if (remote && remote.sha !== base && remote.sha !== blobSha) await this.keepRemoteBinary(path, remote.sha, message);
      this.committed(path, await this.put(path, base64, message, remote?.sha));
    }
  }

  private async keepRemoteBinary(path: string, sha: string, message: string): Promise<void> {
    const bytes = await this.s.blobBytes(sha);
    const copy = this.copyPath(path);
    this.keptCopy(path, copy, await this.put(copy, bytesToBase64(bytes), message, undefined), bytes.length);
  }

  private async commitDeletion(path: string, message: string): Promise<void> {
    const entry = this.s.tree.entries.get(path);
    let sha = this.s.baseShas.get(path) ?? (entry && isRealSha(entry.sha) ? entry.sha : undefined);
    if (!sha) {
      // Written and deleted before any commit: the in-flight write may have made it since.
      const remote = await this.readRemote(path);
      if (!remote) return this.forget(path);
      sha = remote.sha;
    }
    for (let attempt = 0; ; attempt += 1) {
      try {
        const answer = await this.s.client.repoRequest<WriteAnswer>('DELETE', `/contents/${encodePath(path)}`, {
          body: { message, sha, branch: this.s.branch },
        });
        this.s.lastCommitSha = answer.commit.sha;
        return this.forget(path);
      } catch (error) {
        const status = statusOf(error);
        if (status === 404) return this.forget(path);
        // A 409 means our copy was stale, not that the file is gone: read its sha again.
        if (status !== 409 || attempt > 0) throw error;
        const remote = await this.readRemote(path);
        if (!remote) return this.forget(path);
        sha = remote.sha;
      }
    }
  }

  private forget(path: string): void {
    if (!this.s.pending.has(path)) this.s.tree.entries.delete(path);
  }
}
