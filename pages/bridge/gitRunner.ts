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

/**
 * Runs `git` with `args` in the folder `cwd` through the host (never through a shell) and waits
 * for it to end. Fails only when the host cannot start it; a git command that runs and fails is
 * a result with `success` false.
 */
export async function runGit(args: string[], cwd: string): Promise<ProcessResult> {
  if (!isDesktop()) throw new Error(GIT_DESKTOP_ONLY_MESSAGE);
  const result = await hostInvoke('process.run', { program: 'git', args, cwd });
  const code = typeof result.code === 'number' && Number.isInteger(result.code) ? result.code : -1;
  return {
    success: code === 0,
    stdout: result.stdout ?? '',
    stderr: result.stderr ?? '',
    code,
  };
}
