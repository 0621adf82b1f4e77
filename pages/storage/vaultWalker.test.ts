import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installNodeHost, uninstallNodeHost } from '../../tests/support/nodeHost';
import { DesktopFsAdapter } from '../bridge/desktopFsAdapter';
import { listFolderPaths, listNoteFiles } from './vaultWalker';

describe('walking a vault that holds links and special files', () => {
  let dir: string;
  beforeEach(() => {
    installNodeHost();
    dir = mkdtempSync(join(tmpdir(), 'scrivlo-walk-'));
  });
  afterEach(() => {
    uninstallNodeHost();
    rmSync(dir, { recursive: true, force: true });
  });

  it('takes only real notes and folders: links, pipes and devices named like notes are skipped', async () => {
    const vault = join(dir, 'vault');
    mkdirSync(join(vault, 'sub'), { recursive: true });
    writeFileSync(join(dir, 'outside.md'), 'private');
    writeFileSync(join(vault, 'real.md'), '# Real');
    writeFileSync(join(vault, 'sub', 'n.md'), '# N');
    symlinkSync('.', join(vault, 'a'));
    symlinkSync('.', join(vault, 'b'));
    symlinkSync('..', join(vault, 'up'));
    symlinkSync('/dev/zero', join(vault, 'zero.md'));
    symlinkSync('../outside.md', join(vault, 'key.md'));
    execFileSync('mkfifo', [join(vault, 'pipe.md')]);

    const fs = new DesktopFsAdapter();
    expect((await listNoteFiles(fs, vault, [])).sort()).toEqual(['real.md', 'sub/n.md']);
    expect(await listFolderPaths(fs, vault, [])).toEqual(['sub']);
  });
});
