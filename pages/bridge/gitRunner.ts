import { hostInvoke } from './hostInvoke';
import { isDesktop } from './platform';

export interface ProcessResult {
  /** Exit code 0. */
  success: boolean;
  stdout: string;
  stderr: string;
  /** The exit code; -1 when the process gave none (for example, killed by a signal). */
  code: number;
}

export const GIT_DESKTOP_ONLY_MESSAGE = 'Git is only available in the desktop app.';

export interface RunGitOptions {
  /** Ends git (and whatever it started) after this long; the host's default when absent. */
  timeoutMs?: number;
  /** Aborting ends the run; the call then fails with "git was cancelled". */
  signal?: AbortSignal;
}

let nextRunId = 1;

/**
 * Runs `git` with `args` in the vault folder `cwd` through the host (never through a shell) and
 * waits for it to end. Paths go after a "--" argument, so that a file name is never read as an
 * option. Fails when the host cannot start git, refuses its options, or ends it for taking too
 * long ("git timed out ...") or because it was cancelled; a git command that runs and fails is
 * a result with `success` false.
 */
export async function runGit(args: string[], cwd: string, options: RunGitOptions = {}): Promise<ProcessResult> {
  if (!isDesktop()) throw new Error(GIT_DESKTOP_ONLY_MESSAGE);
  const { timeoutMs, signal } = options;
  signal?.throwIfAborted();
  const runId = signal ? `git-${Date.now()}-${nextRunId++}` : undefined;
  const cancel = () => {
    hostInvoke('process.cancel', { runId: runId! }).catch((error) => console.error('Failed to cancel git:', error));
  };
  signal?.addEventListener('abort', cancel, { once: true });
  let result;
  try {
    result = await hostInvoke('process.run', {
      program: 'git',
      args,
      cwd,
      ...(timeoutMs !== undefined ? { timeoutMs } : {}),
      ...(runId ? { runId } : {}),
    });
  } finally {
    signal?.removeEventListener('abort', cancel);
  }
  const code = typeof result.code === 'number' && Number.isInteger(result.code) ? result.code : -1;
  return {
    success: code === 0,
    stdout: result.stdout ?? '',
    stderr: result.stderr ?? '',
    code,
  };
}
