// Real git in temporary folders for tests: a bare remote, the vault's clone and a second clone
// that stands for another device.
import { execFile, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { memoryStorage } from '../../../state/testSupport';
import type { GitRunner } from '../gitRepository';
import type { SyncEnvironment } from '../syncTypes';

// No user or system configuration: a developer's pull.rebase or hooks must not change results.
const GIT_ENV = {
  ...process.env,
  GIT_CONFIG_GLOBAL: '/dev/null',
  GIT_CONFIG_NOSYSTEM: '1',
  GIT_TERMINAL_PROMPT: '0',
  GIT_AUTHOR_NAME: 'Test Author',
  GIT_AUTHOR_EMAIL: 'author@example.test',
  GIT_COMMITTER_NAME: 'Test Author',
  GIT_COMMITTER_EMAIL: 'author@example.test',
};

/** Runs git as the host does (no shell), recording every argument list. */
export function nodeGitRunner(calls: string[][] = []): GitRunner {
  return (args, cwd) =>
    new Promise((resolve) => {
      calls.push(args);
      execFile('git', args, { cwd, env: GIT_ENV, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }, (error, stdout, stderr) => {
        const code = error ? (typeof (error as { code?: unknown }).code === 'number' ? (error as { code: number }).code : -1) : 0;
        resolve({ success: code === 0, code, stdout, stderr });
      });
    });
}

/** git run synchronously in `dir`; fails the test when git fails. */
export function git(dir: string, ...args: string[]): string {
  return execFileSync('git', args, { cwd: dir, env: GIT_ENV, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function write(dir: string, path: string, text: string): void {
  mkdirSync(dirname(join(dir, path)), { recursive: true });
  writeFileSync(join(dir, path), text);
}

export function read(dir: string, path: string): string {
  return readFileSync(join(dir, path), 'utf8');
}

export interface GitFixture {
  root: string;
  remote: string;
  /** The vault: a clone of the remote with one commit. */
  vault: string;
  /** Another device's clone. */
  other: string;
  /** Commits `files` in the other clone and pushes. */
  pushFromOther: (files: Record<string, string>, message?: string) => void;
  cleanup: () => void;
}

export function gitFixture(initial: Record<string, string> = { 'note.md': '# Note\n' }): GitFixture {
  const root = mkdtempSync(join(tmpdir(), 'scrivlo-sync-'));
  const remote = join(root, 'remote.git');
  const seed = join(root, 'seed');
  git(root, 'init', '-q', '--bare', '-b', 'main', remote);
  git(root, 'init', '-q', '-b', 'main', seed);
  for (const [path, text] of Object.entries(initial)) write(seed, path, text);
  git(seed, 'add', '-A');
  git(seed, 'commit', '-q', '-m', 'Initial');
  git(seed, 'remote', 'add', 'origin', remote);
  git(seed, 'push', '-q', '-u', 'origin', 'main');
  const vault = join(root, 'vault');
  const other = join(root, 'other');
  git(root, 'clone', '-q', remote, vault);
  git(root, 'clone', '-q', remote, other);
  return {
    root,
    remote,
    vault,
    other,
    pushFromOther: (files, message = 'Change from the other device') => {
      git(other, 'pull', '-q', '--no-rebase');
      for (const [path, text] of Object.entries(files)) write(other, path, text);
      git(other, 'add', '-A');
      git(other, 'commit', '-q', '-m', message);
      git(other, 'push', '-q');
    },
    cleanup: () => rmSync(root, { recursive: true, force: true }),
  };
}

/** A sync environment over real git and real files, with nothing else of the page. */
export function testSyncEnvironment(runGit: GitRunner = nodeGitRunner(), overrides: Partial<SyncEnvironment> = {}): SyncEnvironment & {
  reloads: number;
  flushes: number;
} {
  const env = {
    runGit,
    isDesktop: () => true,
    githubAdapter: () => null,
    readText: async (path: string) => readFileSync(path, 'utf8'),
    writeText: async (path: string, text: string) => writeFileSync(path, text),
    reloads: 0,
    flushes: 0,
    reloadLists: async () => {
      env.reloads += 1;
    },
    flushPendingSaves: async () => {
      env.flushes += 1;
    },
    persist: { storage: () => memoryStorage(), secrets: null },
    ...overrides,
  };
  return env;
}
