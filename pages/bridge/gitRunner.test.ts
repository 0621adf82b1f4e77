import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installNodeHost, uninstallNodeHost } from '../../tests/support/nodeHost';
import { GIT_DESKTOP_ONLY_MESSAGE, runGit } from './gitRunner';
import { installFakeBridge, removeBridge } from './testing/fakeBridge';

describe('runGit with real git', () => {
  let dir: string;
  beforeEach(() => {
    installNodeHost();
    dir = mkdtempSync(join(tmpdir(), 'scrivlo-git-'));
  });
  afterEach(() => {
    uninstallNodeHost();
    rmSync(dir, { recursive: true, force: true });
  });

  it('gives the output of a command that succeeds', async () => {
    expect(await runGit(['init', '-q'], dir)).toMatchObject({ success: true, code: 0 });
    writeFileSync(join(dir, 'note.md'), 'hello');
    const status = await runGit(['status', '--porcelain'], dir);
    expect(status).toEqual({ success: true, code: 0, stdout: '?? note.md\n', stderr: '' });
  });

  it('gives a failing command as a result, not an error', async () => {
    await runGit(['init', '-q'], dir);
    const result = await runGit(['rev-parse', '--verify', 'HEAD'], dir);
    expect(result.success).toBe(false);
    expect(result.code).toBe(128);
    expect(result.stderr).not.toBe('');
  });

  it('passes arguments literally, never through a shell', async () => {
    await runGit(['init', '-q'], dir);
    const name = 'x; touch pwned && $(touch pwned2) `touch pwned3`';
    await runGit(['config', 'user.name', name], dir);
    expect((await runGit(['config', '--get', 'user.name'], dir)).stdout).toBe(`${name}\n`);
    expect(['pwned', 'pwned2', 'pwned3'].some((f) => existsSync(join(dir, f)))).toBe(false);
  });
});

describe('runGit replies', () => {
  afterEach(removeBridge);

  it('asks the host to run git with the arguments in the folder', async () => {
    const bridge = installFakeBridge(() => ({ code: 1, stdout: 'out', stderr: 'err' }));
    expect(await runGit(['pull', '--no-rebase'], '/vault')).toEqual({ success: false, code: 1, stdout: 'out', stderr: 'err' });
    expect(bridge.invoke).toHaveBeenCalledWith('process.run', { program: 'git', args: ['pull', '--no-rebase'], cwd: '/vault' });
  });

  it('passes a time limit, and cancels the run in the host when aborted', async () => {
    let finish: (value: unknown) => void = () => undefined;
    const bridge = installFakeBridge((method) =>
      method === 'process.run' ? new Promise((resolve) => (finish = resolve)) : null,
    );
    const controller = new AbortController();
    const running = runGit(['pull', '--no-rebase'], '/vault', { timeoutMs: 60_000, signal: controller.signal });
    await Promise.resolve();
    const [, params] = bridge.invoke.mock.calls[0] as [string, { runId: string; timeoutMs: number }];
    expect(params.timeoutMs).toBe(60_000);
    controller.abort();
    expect(bridge.invoke).toHaveBeenCalledWith('process.cancel', { runId: params.runId });
    finish({ code: -1, stdout: '', stderr: '' });
    await running;
  });

  it('gives -1 when the process ended without an exit code', async () => {
    installFakeBridge(() => ({ code: null, stdout: '', stderr: 'killed' }));
    expect(await runGit(['fetch'], '/vault')).toEqual({ success: false, code: -1, stdout: '', stderr: 'killed' });
  });

  it("fails with the host's message when the host cannot start git", async () => {
    installFakeBridge(() => {
      throw new Error('Program not allowed: git');
    });
    await expect(runGit(['status'], '/vault')).rejects.toThrow('Program not allowed: git');
  });

  it('fails in a browser', async () => {
    await expect(runGit(['status'], '/vault')).rejects.toThrow(GIT_DESKTOP_ONLY_MESSAGE);
  });
});
